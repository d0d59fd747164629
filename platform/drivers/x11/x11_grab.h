#pragma once

#include "platform/drivers/x11/x11_xlib.h"

#include "platform/drivers/x11/x11_connection.h"

namespace platform::x11 {

// Keyboard and pointer taken for one window while it shows. Another client may hold a grab
// for a moment (a menu, a hot key), so taking it retries for about a second before giving up.
class InputGrab {
 public:
  explicit InputGrab(Connection& connection) : connection_(connection) {}
  ~InputGrab() { Release(); }
  InputGrab(const InputGrab&) = delete;
  InputGrab& operator=(const InputGrab&) = delete;

  void Take(Window window, Cursor cursor);
  void Release();
  // The server ended the grabs itself (the window stopped being viewable or went away).
  void Forget() { keyboard_ = pointer_ = false; }
  // The cursor shown while the pointer is grabbed (None: the window's own).
  void SetCursor(Cursor cursor);
  bool HoldsKeyboard() const { return keyboard_; }
  bool HoldsPointer() const { return pointer_; }

 private:
  Connection& connection_;
  bool keyboard_ = false;
  bool pointer_ = false;
};

}  // namespace platform::x11
