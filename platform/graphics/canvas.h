#pragma once

#include <cstdint>

#include "platform/core/types.h"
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
  TColor color_ = 0;  // black
  std::uint32_t native_ = 0;
};

// Draws into a window's pixel buffer. Coordinates are the window system's 16-bit client pixels;
// whatever falls outside the buffer is clipped.
class TCanvas {
 public:
  explicit TCanvas(PixelBuffer& pixels) : pixels_(pixels) {}

  TPen& Pen() { return pen_; }
  TPoint PenPos() const { return penPos_; }

  void MoveTo(int x, int y);
  // Draws from the pen position to (x, y) without painting (x, y) itself; the pen ends there.
  void LineTo(int x, int y);

  // A fresh surface: the pen back at (0, 0). The pen keeps its colour.
  void Restart() { penPos_ = TPoint{}; }

 private:
  PixelBuffer& pixels_;
  TPen pen_;
  TPoint penPos_;
};

}  // namespace platform
