#pragma once

// FreeType and fontconfig, loaded when the first font is looked for, so that a run that draws
// no text (the saver's) never maps them nor the libraries behind them (libpng, zlib, brotli,
// expat): seven libraries fewer for the loader to map and search at every start. The build
// takes their headers alone. Each function of font_functions.h is a pointer here, in the
// platform's namespace and under the function's own name, so that the text code's calls,
// written as the libraries document them, find the pointer before the header's declaration.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <string_view>

namespace platform {

#define FREETYPE(name) inline decltype(&::name) name = nullptr;
#define FONTCONFIG(name) inline decltype(&::name) name = nullptr;
#include "platform/drivers/freetype/font_functions.h"
#undef FREETYPE
#undef FONTCONFIG

// The library and every function of the list it gives, or false, as without a font system;
// once per process each, and a library stays loaded to the end. FT_Init_FreeType and
// FcInitLoadConfigAndFonts are called only after these return true, and nothing else of a
// library before its entry point has succeeded.
bool LoadFreeType();
bool LoadFontconfig();

namespace freetype {

// Why FreeType or fontconfig, loaded at the first font, could not be had (missing, or without
// a function the text calls), in the loader's words; empty while neither failed.
std::string_view UnloadedFontLibrary();

}  // namespace freetype

}  // namespace platform
