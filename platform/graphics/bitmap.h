#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/types.h"

namespace platform {

// A small picture such as an icon or a button glyph: colour values, rows top to bottom.
class TBitmap {
 public:
  TBitmap() = default;
  TBitmap(int width, int height, std::vector<TColor> pixels)
      : width_(width), height_(height), pixels_(std::move(pixels)) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return pixels_.empty(); }
  TColor Pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

  // Each pixel as a square of `factor` pixels: a picture made for a whole scale of the display,
  // as sharp as it was.
  TBitmap Magnified(int factor) const {
    if (factor <= 1 || Empty()) return *this;
    std::vector<TColor> pixels;
    pixels.reserve(pixels_.size() * static_cast<std::size_t>(factor) * factor);
    for (int y = 0; y < height_ * factor; ++y)
      for (int x = 0; x < width_ * factor; ++x)
        pixels.push_back(Pixel(x / factor, y / factor));
    return TBitmap(width_ * factor, height_ * factor, std::move(pixels));
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<TColor> pixels_;
};

}  // namespace platform
