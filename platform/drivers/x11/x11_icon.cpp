/*
 * Flattens a bitmap into the array of longs that SetWindowProperties stores as the window's icon.
 */
#include "platform/drivers/x11/x11_icon.h"

namespace platform::x11 {

std::vector<unsigned long> IconProperty(const TBitmap& icon) {
  std::vector<unsigned long> property;
  // Widened before multiplying, so the product is not computed in int.
  property.reserve(2 + static_cast<std::size_t>(icon.Width()) * icon.Height());
  property.push_back(static_cast<unsigned long>(icon.Width()));
  property.push_back(static_cast<unsigned long>(icon.Height()));
  for (int y = 0; y < icon.Height(); ++y)
    for (int x = 0; x < icon.Width(); ++x) {
      TColor c = icon.Pixel(x, y);  // 0x00BBGGRR
      // Red and blue trade places and alpha is set to full: 0x00332211 becomes 0xFF112233.
      property.push_back(0xFF000000ul | ((c & 0xFFul) << 16) | (c & 0xFF00ul) |
                         ((c >> 16) & 0xFFul));
    }
  return property;
}

}  // namespace platform::x11
