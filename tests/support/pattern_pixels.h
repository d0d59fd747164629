#pragma once

#include <cstdint>

#include "platform/graphics/pixel_buffer.h"

namespace test {

// Fills the buffer with a picture that differs in every pixel, so any misplaced row or column
// shows, and marks it all dirty.
inline void PaintPattern(platform::PixelBuffer& pixels, std::uint32_t seed) {
  for (int y = 0; y < pixels.Height(); ++y)
    for (int x = 0; x < pixels.Width(); ++x)
      pixels.Row(y)[x] = ((static_cast<std::uint32_t>(x) * 7 + seed) & 0xFF) |
                         (((static_cast<std::uint32_t>(y) * 5 + seed) & 0xFF) << 8) |
                         (((static_cast<std::uint32_t>(x + y) + seed * 3) & 0xFF) << 16);
  pixels.MarkDirty(platform::TRect{0, 0, pixels.Width(), pixels.Height()});
}

}  // namespace test
