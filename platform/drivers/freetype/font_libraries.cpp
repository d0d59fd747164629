/*
 * Opens a library at the first call of its Load function, then reads the shared list through a
 * macro that makes a Find of each of that library's entries and nothing of the other's. The
 * outcome sits in a function-local static, so later calls give the same answer without another
 * try. Both libraries share one failure text, which keeps the first reason only.
 */
#include "platform/drivers/freetype/font_libraries.h"

#include <string>

#include "platform/posix/shared_library.h"

namespace platform {

namespace {

// Why the first library that could not be had was not: its loader's words, or the function
// it lacks.
std::string failure;

void* Open(const char* file) {
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!library && failure.empty()) {
    const char* why = dlerror();
    // Copied at once, as the loader may overwrite its text at the next error.
    failure = why ? why : std::string(file) + ": cannot be loaded";
  }
  return library;
}

template <typename Function>
bool Find(void* library, const char* file, const char* name, Function& into) {
  if (FindFunction(library, name, into)) return true;
  if (failure.empty()) failure = std::string(file) + " lacks " + name;
  return false;
}

}  // namespace

#define FONTCONFIG(name)
// After a failed open or a missing name, && skips the remaining lookups, so those pointers stay
// null.
#define FREETYPE(name) all = all && Find(library, kFile, #name, name);
bool LoadFreeType() {
  static const bool loaded = [] {
    constexpr const char* kFile = "libfreetype.so.6";
    void* library = Open(kFile);
    bool all = library != nullptr;
#include "platform/drivers/freetype/font_functions.h"
    return all;
  }();
  return loaded;
}
#undef FREETYPE
#undef FONTCONFIG

#define FREETYPE(name)
#define FONTCONFIG(name) all = all && Find(library, kFile, #name, name);
bool LoadFontconfig() {
  static const bool loaded = [] {
    constexpr const char* kFile = "libfontconfig.so.1";
    void* library = Open(kFile);
    bool all = library != nullptr;
#include "platform/drivers/freetype/font_functions.h"
    return all;
  }();
  return loaded;
}
#undef FREETYPE
#undef FONTCONFIG

std::string_view freetype::UnloadedFontLibrary() {
  return failure;
}

}  // namespace platform
