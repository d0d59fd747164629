// FreeType and fontconfig, loaded when the first font is looked for, so that a run that draws
// no text (the saver's) never maps them nor the libraries behind them (libpng, zlib, brotli,
// expat): seven libraries fewer for the loader to map and search at every start. The functions
// the text code calls are defined here and pass on to the libraries' own; a function of theirs
// newly called has to be added here too, or the program does not link. The two entry points,
// FcInitLoadConfigAndFonts and FT_Init_FreeType, fail as they would without a font system when
// a library cannot be loaded; nothing else is reached before one of them succeeds.

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <string>

#include "platform/drivers/freetype/font_libraries.h"
#include "platform/posix/shared_library.h"

namespace {

struct FreeType {
  decltype(&FT_Init_FreeType) initFreeType = nullptr;
  decltype(&FT_Done_FreeType) doneFreeType = nullptr;
  decltype(&FT_New_Face) newFace = nullptr;
  decltype(&FT_Done_Face) doneFace = nullptr;
  decltype(&FT_Set_Pixel_Sizes) setPixelSizes = nullptr;
  decltype(&FT_Select_Size) selectSize = nullptr;
  decltype(&FT_Get_Char_Index) getCharIndex = nullptr;
  decltype(&FT_Load_Glyph) loadGlyph = nullptr;
  decltype(&FT_Render_Glyph) renderGlyph = nullptr;
  decltype(&FT_Get_Sfnt_Table) getSfntTable = nullptr;
};

struct Fontconfig {
  decltype(&FcInitLoadConfigAndFonts) initLoadConfigAndFonts = nullptr;
  decltype(&FcConfigDestroy) configDestroy = nullptr;
  decltype(&FcConfigSubstitute) configSubstitute = nullptr;
  decltype(&FcDefaultSubstitute) defaultSubstitute = nullptr;
  decltype(&FcFontMatch) fontMatch = nullptr;
  decltype(&FcPatternCreate) patternCreate = nullptr;
  decltype(&FcPatternDestroy) patternDestroy = nullptr;
  decltype(&FcPatternAddString) patternAddString = nullptr;
  decltype(&FcPatternAddBool) patternAddBool = nullptr;
  decltype(&FcPatternGetString) patternGetString = nullptr;
  decltype(&FcPatternGetInteger) patternGetInteger = nullptr;
};

FreeType freeType;
Fontconfig fontconfig;

// Why the first library that could not be had was not: its loader's words, or the function
// it lacks.
std::string failure;

void* Open(const char* file) {
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!library && failure.empty()) {
    const char* why = dlerror();
    failure = why ? why : std::string(file) + ": cannot be loaded";
  }
  return library;
}

// Finds each function in turn, stopping at the first the library lacks.
class Finder {
 public:
  Finder(void* library, const char* file) : library_(library), file_(file) {}
  template <typename Function>
  Finder& operator()(const char* name, Function& into) {
    if (all_ && !platform::FindFunction(library_, name, into)) {
      all_ = false;
      if (failure.empty()) failure = std::string(file_) + " lacks " + name;
    }
    return *this;
  }
  bool All() const { return all_; }

 private:
  void* library_;
  const char* file_;
  bool all_ = true;
};

// Once per process each; a library stays loaded to the end.
bool LoadFreeType() {
  static const bool loaded = [] {
    constexpr const char* kFile = "libfreetype.so.6";
    void* library = Open(kFile);
    if (!library) return false;
    FreeType found;
    const bool all =
        Finder(library, kFile)("FT_Init_FreeType", found.initFreeType)(
            "FT_Done_FreeType", found.doneFreeType)("FT_New_Face", found.newFace)(
            "FT_Done_Face", found.doneFace)("FT_Set_Pixel_Sizes", found.setPixelSizes)(
            "FT_Select_Size", found.selectSize)("FT_Get_Char_Index", found.getCharIndex)(
            "FT_Load_Glyph", found.loadGlyph)("FT_Render_Glyph", found.renderGlyph)(
            "FT_Get_Sfnt_Table", found.getSfntTable)
            .All();
    if (all) freeType = found;
    return all;
  }();
  return loaded;
}

bool LoadFontconfig() {
  static const bool loaded = [] {
    constexpr const char* kFile = "libfontconfig.so.1";
    void* library = Open(kFile);
    if (!library) return false;
    Fontconfig found;
    const bool all =
        Finder(library, kFile)("FcInitLoadConfigAndFonts", found.initLoadConfigAndFonts)(
            "FcConfigDestroy", found.configDestroy)("FcConfigSubstitute", found.configSubstitute)(
            "FcDefaultSubstitute", found.defaultSubstitute)("FcFontMatch", found.fontMatch)(
            "FcPatternCreate", found.patternCreate)("FcPatternDestroy", found.patternDestroy)(
            "FcPatternAddString", found.patternAddString)("FcPatternAddBool", found.patternAddBool)(
            "FcPatternGetString", found.patternGetString)("FcPatternGetInteger",
                                                          found.patternGetInteger)
            .All();
    if (all) fontconfig = found;
    return all;
  }();
  return loaded;
}

}  // namespace

extern "C" {

FT_Error FT_Init_FreeType(FT_Library* library) {
  if (!LoadFreeType()) return FT_Err_Cannot_Open_Resource;
  return freeType.initFreeType(library);
}
FT_Error FT_Done_FreeType(FT_Library library) {
  return freeType.doneFreeType(library);
}
FT_Error FT_New_Face(FT_Library library, const char* path, FT_Long index, FT_Face* face) {
  return freeType.newFace(library, path, index, face);
}
FT_Error FT_Done_Face(FT_Face face) {
  return freeType.doneFace(face);
}
FT_Error FT_Set_Pixel_Sizes(FT_Face face, FT_UInt width, FT_UInt height) {
  return freeType.setPixelSizes(face, width, height);
}
FT_Error FT_Select_Size(FT_Face face, FT_Int index) {
  return freeType.selectSize(face, index);
}
FT_UInt FT_Get_Char_Index(FT_Face face, FT_ULong code) {
  return freeType.getCharIndex(face, code);
}
FT_Error FT_Load_Glyph(FT_Face face, FT_UInt index, FT_Int32 flags) {
  return freeType.loadGlyph(face, index, flags);
}
FT_Error FT_Render_Glyph(FT_GlyphSlot slot, FT_Render_Mode mode) {
  return freeType.renderGlyph(slot, mode);
}
void* FT_Get_Sfnt_Table(FT_Face face, FT_Sfnt_Tag tag) {
  return freeType.getSfntTable(face, tag);
}

FcConfig* FcInitLoadConfigAndFonts() {
  return LoadFontconfig() ? fontconfig.initLoadConfigAndFonts() : nullptr;
}
void FcConfigDestroy(FcConfig* config) {
  fontconfig.configDestroy(config);
}
FcBool FcConfigSubstitute(FcConfig* config, FcPattern* pattern, FcMatchKind kind) {
  return fontconfig.configSubstitute(config, pattern, kind);
}
void FcDefaultSubstitute(FcPattern* pattern) {
  fontconfig.defaultSubstitute(pattern);
}
FcPattern* FcFontMatch(FcConfig* config, FcPattern* pattern, FcResult* result) {
  return fontconfig.fontMatch(config, pattern, result);
}
FcPattern* FcPatternCreate() {
  return fontconfig.patternCreate();
}
void FcPatternDestroy(FcPattern* pattern) {
  fontconfig.patternDestroy(pattern);
}
FcBool FcPatternAddString(FcPattern* pattern, const char* object, const FcChar8* text) {
  return fontconfig.patternAddString(pattern, object, text);
}
FcBool FcPatternAddBool(FcPattern* pattern, const char* object, FcBool value) {
  return fontconfig.patternAddBool(pattern, object, value);
}
FcResult FcPatternGetString(const FcPattern* pattern, const char* object, int at, FcChar8** text) {
  return fontconfig.patternGetString(pattern, object, at, text);
}
FcResult FcPatternGetInteger(const FcPattern* pattern, const char* object, int at, int* value) {
  return fontconfig.patternGetInteger(pattern, object, at, value);
}

}  // extern "C"

namespace platform::freetype {

std::string_view UnloadedFontLibrary() {
  return failure;
}

}  // namespace platform::freetype
