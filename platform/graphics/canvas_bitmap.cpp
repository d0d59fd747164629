#include <algorithm>
#include <cstdint>

#include "platform/graphics/canvas.h"

namespace platform {

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  Draw(x, y, bitmap, TRect{0, 0, bitmap.Width(), bitmap.Height()});
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap, const TRect& source,
                   std::optional<TColor> transparent) {
  const TRect from = Intersect(source, TRect{0, 0, bitmap.Width(), bitmap.Height()});
  if (from.IsEmpty() || bitmap.Empty()) return;
  // Bitmap coordinates plus the shift give canvas coordinates: the source's top-left lands on
  // (x, y), and a part of it that the bitmap does not cover is left out, not moved up.
  const std::int64_t shiftX = std::int64_t{x} - source.left;
  const std::int64_t shiftY = std::int64_t{y} - source.top;
  const TRect drawn = Intersect(
      ToBuffer(from.left + shiftX, from.top + shiftY, from.right + shiftX, from.bottom + shiftY),
      Visible());
  if (drawn.IsEmpty()) return;
  const std::uint32_t skip = transparent ? (*transparent & 0x00FFFFFFu) : 0;
  for (int by = drawn.top; by < drawn.bottom; ++by) {
    std::uint32_t* row = pixels_.Row(by);
    const int sy = static_cast<int>(by - origin_.y - shiftY);
    const int right = std::min(drawn.right, pixels_.RowEnd(by));
    for (int bx = std::max(drawn.left, pixels_.RowBegin(by)); bx < right; ++bx) {
      const int sx = static_cast<int>(bx - origin_.x - shiftX);
      const TColor color = bitmap.Pixel(sx, sy) & 0x00FFFFFFu;
      if (transparent && color == skip) continue;
      row[bx] = PixelBuffer::ToNative(color);
    }
  }
  pixels_.MarkDirty(drawn);
}

}  // namespace platform
