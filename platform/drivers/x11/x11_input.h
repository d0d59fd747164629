#pragma once

#include "platform/drivers/x11/x11_xlib.h"

#include <array>
#include <cstdint>

#include "platform/core/driver.h"
#include "platform/core/input_messages.h"

namespace platform::x11 {

// Turns X keyboard and pointer events into the queued messages of the platform.
class InputTranslator {
 public:
  // Posts what a KeyPress, KeyRelease, ButtonPress, ButtonRelease or MotionNotify of `window`
  // becomes; `time` is the messages' time in milliseconds. Returns false for any other event.
  bool Translate(XEvent& event, WindowId window, std::uint32_t time, DriverEvents& events);
  // Keys released while we were not looking must not count as held.
  void ForgetKeys() { keys_.ForgetHeld(); }
  // The character a key-down message types: its key looked up with the modifiers held as
  // that key last went down; 0 for none.
  std::uint8_t TypedBy(const TMsg& keyDown);

 private:
  void Key(XKeyEvent& event, WindowId window, std::uint32_t time, DriverEvents& events);
  KeyMessages keys_;
  std::array<XKeyEvent, 256> lastPress_{};  // by keycode; type 0 until pressed once
};

}  // namespace platform::x11
