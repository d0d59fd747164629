#pragma once

#include <string_view>

namespace platform::freetype {

// Why FreeType or fontconfig, loaded at the first font, could not be had (missing, or without
// a function the text calls), in the loader's words; empty while neither failed.
std::string_view UnloadedFontLibrary();

}  // namespace platform::freetype
