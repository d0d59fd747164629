#include "platform/drivers/x11/x11_pixel16.h"

#include <X11/Xutil.h>

#include <bit>

#include "platform/graphics/pixel_buffer.h"

namespace platform::x11 {

namespace {

constexpr int kNativeByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

bool IsRun(unsigned long mask) {
  if (mask == 0) return false;
  const unsigned long shifted = mask >> std::countr_zero(mask);
  return (shifted & (shifted + 1)) == 0;
}

}  // namespace

bool Pixel16Format::Fits(unsigned long redMask, unsigned long greenMask, unsigned long blueMask) {
  for (unsigned long mask : {redMask, greenMask, blueMask})
    if (!IsRun(mask) || mask > 0xFFFF || std::popcount(mask) > 8) return false;
  return (redMask & greenMask) == 0 && (redMask & blueMask) == 0 && (greenMask & blueMask) == 0;
}

Pixel16Format::Pixel16Format(unsigned long redMask, unsigned long greenMask, unsigned long blueMask)
    : red_(ChannelOf(redMask)), green_(ChannelOf(greenMask)), blue_(ChannelOf(blueMask)) {}

Pixel16Format::Channel Pixel16Format::ChannelOf(unsigned long mask) {
  return Channel{std::countr_zero(mask), std::popcount(mask)};
}

void Pixel16Format::Convert(const std::uint32_t* source, int sourceStride, std::uint16_t* target,
                            int targetStride, const TRect& rect) const {
  for (int y = rect.top; y < rect.bottom; ++y) {
    const std::uint32_t* from = source + static_cast<std::ptrdiff_t>(y) * sourceStride;
    std::uint16_t* to = target + static_cast<std::ptrdiff_t>(y) * targetStride;
    for (int x = rect.left; x < rect.right; ++x)
      to[x] = Convert(from[x]);
  }
}

void ConvertedImage::Put(Display* display, Window window, GC gc, int depth,
                         const Pixel16Format& format, const PixelBuffer& pixels,
                         const TRect& region) {
  const std::size_t size = static_cast<std::size_t>(pixels.Width()) * pixels.Height();
  if (pixels_.size() != size || image_.width != pixels.Width()) {
    pixels_.assign(size, 0);
    image_ = XImage{};
    image_.width = pixels.Width();
    image_.height = pixels.Height();
    image_.format = ZPixmap;
    image_.data = reinterpret_cast<char*>(pixels_.data());
    image_.byte_order = kNativeByteOrder;
    image_.bitmap_unit = 16;
    image_.bitmap_bit_order = kNativeByteOrder;
    image_.bitmap_pad = 16;
    image_.depth = depth;
    image_.bytes_per_line = pixels.Width() * 2;
    image_.bits_per_pixel = 16;
    if (!XInitImage(&image_)) {
      pixels_.clear();
      return;
    }
  }
  format.Convert(pixels.Data(), pixels.Width(), pixels_.data(), pixels.Width(), region);
  XPutImage(display, window, gc, &image_, region.left, region.top, region.left, region.top,
            static_cast<unsigned>(region.Width()), static_cast<unsigned>(region.Height()));
}

}  // namespace platform::x11
