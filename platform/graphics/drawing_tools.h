#pragma once

#include <cstdint>

#include "platform/core/types.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/pixel_buffer.h"

namespace platform {

// Solid, 1 pixel wide, drawing by plain copy. Only the colour can change.
class TPen {
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor color) {
    color_ = color;
    native_ = PixelBuffer::ToNative(color);
  }
  std::uint32_t NativeColor() const { return native_; }

 private:
  TColor color_ = clBlack;
  std::uint32_t native_ = PixelBuffer::ToNative(clBlack);
};

// Solid fill for areas and frames.
class TBrush {
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor color) {
    color_ = color;
    native_ = PixelBuffer::ToNative(color);
  }
  std::uint32_t NativeColor() const { return native_; }

 private:
  TColor color_ = clWhite;
  std::uint32_t native_ = PixelBuffer::ToNative(clWhite);
};

}  // namespace platform
