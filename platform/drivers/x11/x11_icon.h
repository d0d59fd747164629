#pragma once

#include <vector>

namespace platform::x11 {

// The program icon in _NET_WM_ICON layout: width, height, then ARGB pixels row by row, one
// per long as Xlib passes 32-bit property data. A 32x32 picture of jagged red, dark green,
// blue and magenta line paths on black.
std::vector<unsigned long> BuiltInIcon();

}  // namespace platform::x11
