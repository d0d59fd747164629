#pragma once

#include <vector>

#include "platform/graphics/bitmap.h"

namespace platform::x11 {

// A picture in _NET_WM_ICON layout: width, height, then opaque ARGB pixels row by row, one per
// long as Xlib passes 32-bit property data.
std::vector<unsigned long> IconProperty(const TBitmap& icon);

}  // namespace platform::x11
