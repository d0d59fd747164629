#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/types.h"

namespace platform {

// A window's client pixels, 0x00RRGGBB per pixel (the native layout of X11 and 32-bit DIBs),
// rows top to bottom, with a record of the region changed since the driver last presented it.
class PixelBuffer {
 public:
  static constexpr std::uint32_t ToNative(TColor color) {
    return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
  }
  static constexpr TColor FromNative(std::uint32_t pixel) { return ToNative(pixel); }

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::uint32_t* Data() const { return pixels_.data(); }
  std::uint32_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const std::uint32_t* Row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * width_;
  }

  // New size, every pixel set to the colour; the whole buffer becomes dirty.
  void Reset(int width, int height, TColor fill);
  void Fill(TColor fill);

  // Reading for tests and screenshots; out-of-range reads give 0.
  TColor PixelAt(int x, int y) const;

  void MarkDirty(const TRect& rect);  // clipped to the buffer
  const TRect& Dirty() const { return dirty_; }
  TRect TakeDirty();

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
  TRect dirty_;
};

}  // namespace platform
