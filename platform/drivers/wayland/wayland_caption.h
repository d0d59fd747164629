#pragma once

#include <memory>
#include <string>

#include "platform/base/types.h"
#include "platform/drivers/wayland/wayland_connection.h"
#include "platform/drivers/wayland/wayland_surface.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/graphics/text_service.h"

namespace platform::wayland {

// A toplevel's own title bar, where the compositor draws none (mutter, weston: they offer no
// server-side decorations): a subsurface right above the toplevel's surface, as wide as it, with
// the title on the left and a close box on the right, drawn in the window's pixels per unit. A
// press in it moves the window as the compositor moves windows; a press and release in the close
// box closes it, as a title bar's do.
class Caption {
 public:
  // The bar's height in units: the design's 96 pixels per inch.
  static constexpr int kHeight = 22;

  // Over `parent`, a toplevel `width` pixels wide at `pixelsPerUnit`.
  Caption(Connection& connection, wl_surface* parent, int width, double pixelsPerUnit,
          const std::string& title, TextService& text);
  Caption(const Caption&) = delete;
  Caption& operator=(const Caption&) = delete;

  wl_surface* Get() const { return surface_->Get(); }
  int HeightInUnits() const { return kHeight; }
  void SetTitle(const std::string& title);
  void Flush() { surface_->Flush(pixels_); }

  // What a press or a release of the left button at (x, y) of its surface, in units, does.
  enum class Action { None, Move, Close };
  Action Button(double x, double y, bool press);
  // The pointer left it: a press in the close box no longer closes.
  void Left() { closeArmed_ = false; }

 private:
  void Draw();
  TRect CloseBox() const;

  TextService& text_;
  PixelBuffer pixels_;
  std::unique_ptr<Surface> surface_;
  std::string title_;
  double pixelsPerUnit_;
  bool closeArmed_ = false;
};

}  // namespace platform::wayland
