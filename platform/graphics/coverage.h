#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/graphics/pixel_buffer.h"

namespace platform {

// An 8-bit coverage mask, such as a rendered glyph: 0 leaves a pixel as it is, 255 paints it
// in full.
struct CoverageMask {
  const std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;  // bytes from one row to the next
};

// Blends the colour onto the pixels through the mask, its top-left at (x, y), touching nothing
// outside the clip or the buffer. The blend is linear in the stored 8-bit values, with no gamma
// step: simple, and the same on every display. Returns the mask's box cut to the clip.
TRect BlendCoverage(PixelBuffer& pixels, int x, int y, const CoverageMask& mask, TColor color,
                    const TRect& clip);

}  // namespace platform
