#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/pixel_buffer.h"

namespace platform {

// A drawing tool's colour, kept in the pixels' own layout too, so drawing converts nothing.
class TGraphicsObject {
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor color) {
    color_ = color;
    native_ = PixelBuffer::ToNative(ColorToRGB(color));
  }
  std::uint32_t NativeColor() const { return native_; }

 protected:
  explicit TGraphicsObject(TColor color) { SetColor(color); }

 private:
  TColor color_ = 0;
  std::uint32_t native_ = 0;
};

// Solid, 1 pixel wide, drawing by plain copy. Only the colour can change.
class TPen : public TGraphicsObject {
 public:
  TPen() : TGraphicsObject(clBlack) {}
};

// Solid fill for areas and frames.
class TBrush : public TGraphicsObject {
 public:
  TBrush() : TGraphicsObject(clWhite) {}
};

}  // namespace platform
