#pragma once

#include "platform/base/types.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/pixel_buffer.h"
#include "saver/line_walk.h"

namespace Scrn {

// The walk's view of a window: its canvas for drawing and its pixel buffer for the client size.
class CanvasSurface final : public DrawingSurface {
 public:
  CanvasSurface(platform::TCanvas& canvas, const platform::PixelBuffer& pixels)
      : canvas_(canvas), pixels_(pixels) {}

  int ClientWidth() const override { return pixels_.Width(); }
  int ClientHeight() const override { return pixels_.Height(); }
  void MoveTo(int x, int y) override { canvas_.MoveTo(x, y); }
  void LineTo(int x, int y) override { canvas_.LineTo(x, y); }
  void SetPenColor(platform::TColor color) override { canvas_.Pen().SetColor(color); }

 private:
  platform::TCanvas& canvas_;
  const platform::PixelBuffer& pixels_;
};

}  // namespace Scrn
