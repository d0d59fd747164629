#pragma once

#include "platform/graphics/pixel_buffer.h"

namespace test {

// How many pixels are anything but black: what the walk has drawn on a fresh black surface.
inline int LitPixels(const platform::PixelBuffer& pixels) {
  int lit = 0;
  for (int y = 0; y < pixels.Height(); ++y)
    for (int x = 0; x < pixels.Width(); ++x)
      lit += pixels.PixelAt(x, y) != 0;
  return lit;
}

}  // namespace test
