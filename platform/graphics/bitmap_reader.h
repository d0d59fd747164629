#pragma once

#include <string_view>

#include "platform/graphics/bitmap.h"

namespace platform {

// Reads a picture kept as text, so that it can be read and changed in any editor:
//
//   # a comment line
//   size 32 x 32
//   colour . #000000        one character, then red, green and blue in hexadecimal
//   colour r #FF0000
//   pixels
//   ..rr....                exactly `width` characters a row, `height` rows
//   end
//
// Colours are defined before the pixels; at most 64 of them. Throws EDescriptionError naming
// the file and line of the first fault.
TBitmap ReadBitmap(std::string_view text, std::string_view fileName);
// Reads an embedded picture by its file name.
TBitmap LoadBitmap(std::string_view resourceName);

}  // namespace platform
