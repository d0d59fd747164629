#include "platform/drivers/wayland/wayland_copy.h"

#include <algorithm>

#include "platform/graphics/pixel_buffer.h"

namespace platform::wayland {

namespace {

// XRGB8888 leaves the top byte unused, yet a compositor may copy it into its own picture of
// the screen as it is: weston 10's software renderer does, and its screenshots then take our
// zero there for full transparency and show the saver as black. Set, it is opaque for them too.
constexpr std::uint32_t kOpaque = 0xFF000000u;

}  // namespace

void CopyPixels(const PixelBuffer& pixels, TPoint origin, std::uint32_t* destination, int width,
                const TRect& region) {
  if (region.IsEmpty()) return;
  std::uint32_t fill = PixelBuffer::ToNative(pixels.Background()) | kOpaque;
  // The columns of the region the pixels cover, in the pixels' coordinates; none when the
  // region lies beside them.
  int fromX = std::clamp(region.left + origin.x, 0, pixels.Width());
  int toX = std::clamp(region.right + origin.x, 0, pixels.Width());
  for (int y = region.top; y < region.bottom; ++y) {
    std::uint32_t* row = destination + static_cast<std::size_t>(y) * width;
    int sy = y + origin.y;
    if (sy < 0 || sy >= pixels.Height() || fromX >= toX) {
      std::fill(row + region.left, row + region.right, fill);
      continue;
    }
    // Only the columns the row holds (PixelBuffer::SetShownParts).
    int from = std::clamp(fromX, pixels.RowBegin(sy), std::max(pixels.RowBegin(sy), toX));
    int to = std::clamp(toX, from, std::max(from, pixels.RowEnd(sy)));
    int inside = from - origin.x;  // where the pixels begin in the surface
    int after = to - origin.x;     // and where they end
    std::fill(row + region.left, row + inside, fill);
    std::transform(pixels.Row(sy) + from, pixels.Row(sy) + to, row + inside,
                   [](std::uint32_t pixel) { return pixel | kOpaque; });
    std::fill(row + after, row + region.right, fill);
  }
}

}  // namespace platform::wayland
