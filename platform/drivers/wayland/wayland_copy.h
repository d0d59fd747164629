#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace platform {
class PixelBuffer;
}

namespace platform::wayland {

// Copies `region` of a surface's picture (`destination`, rows of `width` pixels) from the
// window's pixels, where the surface's top-left corner lies at `origin`. Where the surface
// reaches past the pixels it gets their background; nothing outside `region` is written. The
// unused top byte of each pixel written is set (opaque).
void CopyPixels(const PixelBuffer& pixels, TPoint origin, std::uint32_t* destination, int width,
                const TRect& region);

}  // namespace platform::wayland
