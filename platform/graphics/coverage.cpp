#include "platform/graphics/coverage.h"

#include <algorithm>

namespace platform {

namespace {

// (a * alpha + b * (255 - alpha)) / 255, rounded, for each 8-bit channel.
std::uint32_t Blend(std::uint32_t ink, std::uint32_t under, std::uint32_t alpha) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t a = (ink >> shift) & 0xFF;
    const std::uint32_t b = (under >> shift) & 0xFF;
    const std::uint32_t t = a * alpha + b * (255 - alpha) + 128;
    out |= ((t + (t >> 8)) >> 8) << shift;  // exact rounded division by 255 for t < 65536
  }
  return out;
}

}  // namespace

TRect BlendCoverage(PixelBuffer& pixels, int x, int y, const CoverageMask& mask, TColor color,
                    const TRect& clip) {
  if (!mask.data || mask.width <= 0 || mask.height <= 0) return TRect{};
  const TRect box{std::max({x, clip.left, 0}), std::max({y, clip.top, 0}),
                  static_cast<int>(std::min<std::int64_t>(
                      {std::int64_t{x} + mask.width, clip.right, pixels.Width()})),
                  static_cast<int>(std::min<std::int64_t>(
                      {std::int64_t{y} + mask.height, clip.bottom, pixels.Height()}))};
  if (box.IsEmpty()) return TRect{};
  const std::uint32_t ink = PixelBuffer::ToNative(color);
  for (int py = box.top; py < box.bottom; ++py) {
    const std::uint8_t* coverage = mask.data + static_cast<std::ptrdiff_t>(py - y) * mask.pitch;
    std::uint32_t* row = pixels.Row(py);
    const int right = std::min(box.right, pixels.RowEnd(py));
    for (int px = std::max(box.left, pixels.RowBegin(py)); px < right; ++px) {
      const std::uint32_t alpha = coverage[px - x];
      if (alpha == 0) continue;
      row[px] = alpha == 255 ? ink : Blend(ink, row[px], alpha);
    }
  }
  return box;
}

}  // namespace platform
