#pragma once

#include <functional>

#include "platform/graphics/bitmap.h"

namespace tools {

// The frame of a build-time tool that turns a picture kept as text into a file:
//
//   PROGRAM INPUT.bitmap OUTPUT.<extension>
//
// reads and parses the input, hands the picture to `write`, and removes a half-written output
// when that fails. Returns main's exit code: 2 for a wrong command line, 1 for any failure, each
// with one line on standard error.
int RunPictureTool(int argc, char** argv, const char* extension,
                   const std::function<bool(const platform::TBitmap&, const char* path)>& write);

}  // namespace tools
