#pragma once

#include "platform/drivers/x11/x11_xlib.h"

#include <string_view>
#include <vector>

#include "platform/drivers/driver.h"
#include "platform/drivers/x11/x11_connection.h"
#include "platform/drivers/x11/x11_grab.h"
#include "platform/drivers/x11/x11_presenter.h"

namespace platform {
class PixelBuffer;
}

namespace platform::x11 {

// One form's X window: created unmapped for the client area, painted from the form's pixel
// buffer, and holding the keyboard and pointer while it shows when it is a frameless window
// above all others. Everything it holds goes with it.
class NativeWindow {
 public:
  NativeWindow(Connection& connection, const WindowStyle& style, const PixelBuffer& pixels,
               Cursor cursor);
  ~NativeWindow();
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  // The X window's id is the platform's window id.
  WindowId Id() const { return static_cast<WindowId>(handle_.xid); }

  // Maps (or, when shown already, raises) it and gives it the keyboard; unmapping gives back
  // what showing took. `cursor` is the one the pointer grab shows.
  void SetVisible(bool visible, Cursor cursor);
  void SetBounds(const TRect& bounds);
  void SetCaption(std::string_view caption);
  // None restores the default cursor.
  void SetCursor(Cursor cursor);

  void Present(const TRect& dirty) { presenter_.Put(pixels_, dirty, width_, height_); }
  // Paints an exposed part again from the pixels.
  void Repaint(const XExposeEvent& event);
  // The server reports the client size; true when it differs from what we knew.
  bool SizeChanged(int width, int height);

  bool HoldsKeyboard() const { return grab_.HoldsKeyboard(); }
  bool HoldsPointer() const { return grab_.HoldsPointer(); }

 private:
  struct Handle {
    Handle(Connection& connection, const WindowStyle& style, Cursor cursor);
    ~Handle();
    Connection& connection;
    Window xid = None;
  };
  bool TakesInput() const { return style_.exclusive; }

  Connection& connection_;
  WindowStyle style_;
  const PixelBuffer& pixels_;
  Handle handle_;  // first in, last out: the presenter and the grab refer to the window
  Presenter presenter_;
  InputGrab grab_;
  int width_ = 0;
  int height_ = 0;
  bool visible_ = false;
};

}  // namespace platform::x11
