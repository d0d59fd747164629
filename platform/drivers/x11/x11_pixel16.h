#pragma once

#include "platform/drivers/x11/x11_xlib.h"

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

namespace platform {
class PixelBuffer;
}

namespace platform::x11 {

// The layout of a TrueColor visual stored in 16 bits a pixel (5-6-5 or 5-5-5, as some VNC
// servers offer), into which our pixels, 0x00RRGGBB in 32-bit words, are converted as they are
// put: each channel keeps the top bits its mask has room for.
class Pixel16Format {
 public:
  // Whether the masks make such a layout: each one run of 1 to 8 bits, all within 16 bits.
  static bool Fits(unsigned long redMask, unsigned long greenMask, unsigned long blueMask);
  Pixel16Format(unsigned long redMask, unsigned long greenMask, unsigned long blueMask);

  std::uint16_t Convert(std::uint32_t rgb) const {
    return static_cast<std::uint16_t>(red_.Take(rgb >> 16) | green_.Take(rgb >> 8) |
                                      blue_.Take(rgb));
  }
  // Converts `rect` of `source`, whose rows are `sourceStride` pixels apart, to the same place
  // in `target`, whose rows are `targetStride` apart.
  void Convert(const std::uint32_t* source, int sourceStride, std::uint16_t* target,
               int targetStride, const TRect& rect) const;

 private:
  struct Channel {
    int shift = 0;  // where the mask starts
    int bits = 0;   // how wide it is
    std::uint32_t Take(std::uint32_t value) const {
      return ((value & 0xFFu) >> (8 - bits)) << shift;
    }
  };
  static Channel ChannelOf(unsigned long mask);

  Channel red_;
  Channel green_;
  Channel blue_;
};

// Puts a region of a pixel buffer into a window of such a visual through a converted copy,
// which is kept from put to put and made again only when the buffer's size changes.
class ConvertedImage {
 public:
  void Put(Display* display, Window window, GC gc, int depth, const Pixel16Format& format,
           const PixelBuffer& pixels, const TRect& region);

 private:
  std::vector<std::uint16_t> pixels_;
  XImage image_{};
};

}  // namespace platform::x11
