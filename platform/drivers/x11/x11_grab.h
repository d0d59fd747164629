#pragma once

#include "platform/drivers/x11/x11_xlib.h"

#include "platform/base/types.h"
#include "platform/drivers/x11/x11_connection.h"

namespace platform::x11 {

// Keyboard and pointer taken for one window while it shows. Another client may hold either (a
// menu, a hot key, a locker that has not let go yet): the driver then asks again, on a timer of
// its own and at once when the server shows that grab ended, until both are ours, and the user
// hears of it once.
class InputGrab {
 public:
  explicit InputGrab(Connection& connection) : connection_(connection) {}
  ~InputGrab() { Release(); }
  InputGrab(const InputGrab&) = delete;
  InputGrab& operator=(const InputGrab&) = delete;

  // Asks once for each of the two not held yet; true when both are held.
  bool Take(Window window, Cursor cursor, Micros now);
  void Release();
  // The server ended the grabs itself (the window stopped being viewable or went away).
  void Forget();
  // The cursor shown while the pointer is grabbed (None: the window's own).
  void SetCursor(Cursor cursor);
  bool HoldsKeyboard() const { return keyboard_; }
  bool HoldsPointer() const { return pointer_; }

 private:
  Connection& connection_;
  bool keyboard_ = false;
  bool pointer_ = false;
  Micros missingSince_ = -1;  // the first refusal since the window showed
  bool told_ = false;
};

}  // namespace platform::x11
