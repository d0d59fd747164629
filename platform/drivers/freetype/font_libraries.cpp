#include "platform/drivers/freetype/font_libraries.h"

#include "platform/posix/shared_library.h"

namespace platform {

#define FONTCONFIG(name)
#define FREETYPE(name) all = all && FindFunction(library, #name, name);
bool LoadFreeType() {
  static const bool loaded = [] {
    void* library = dlopen("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL);
    bool all = library != nullptr;
#include "platform/drivers/freetype/font_functions.h"
    return all;
  }();
  return loaded;
}
#undef FREETYPE
#undef FONTCONFIG

#define FREETYPE(name)
#define FONTCONFIG(name) all = all && FindFunction(library, #name, name);
bool LoadFontconfig() {
  static const bool loaded = [] {
    void* library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    bool all = library != nullptr;
#include "platform/drivers/freetype/font_functions.h"
    return all;
  }();
  return loaded;
}
#undef FREETYPE
#undef FONTCONFIG

}  // namespace platform
