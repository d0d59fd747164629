#include "platform/drivers/x11/x11_input.h"

#include <X11/Xutil.h>

#include <optional>

#include "platform/drivers/x11/x11_keys.h"

namespace platform::x11 {

namespace {

// The buttons that have messages; the wheel and the side buttons have none.
std::optional<MouseButton> ButtonOf(unsigned int button) {
  switch (button) {
    case Button1:
      return MouseButton::Left;
    case Button2:
      return MouseButton::Middle;
    case Button3:
      return MouseButton::Right;
    default:
      return std::nullopt;
  }
}

InputOrigin OriginOf(WindowId window, std::uint32_t time, int rootX, int rootY) {
  return InputOrigin{window, time,
                     TPoint{static_cast<std::int16_t>(rootX), static_cast<std::int16_t>(rootY)}};
}

}  // namespace

bool InputTranslator::Translate(XEvent& event, WindowId window, std::uint32_t time,
                                DriverEvents& events) {
  switch (event.type) {
    case KeyPress:
    case KeyRelease:
      Key(event.xkey, window, time, events);
      return true;
    case ButtonPress:
    case ButtonRelease: {
      const XButtonEvent& button = event.xbutton;
      std::optional<MouseButton> which = ButtonOf(button.button);
      if (!which) return true;
      // X reports the state before the event.
      events.PostMessage(MouseButtonMessage(OriginOf(window, time, button.x_root, button.y_root),
                                            *which, event.type == ButtonPress,
                                            MouseKeyFlags(button.state), button.x, button.y));
      return true;
    }
    case MotionNotify: {
      const XMotionEvent& motion = event.xmotion;
      events.PostMessage(MouseMoveMessage(OriginOf(window, time, motion.x_root, motion.y_root),
                                          MouseKeyFlags(motion.state), motion.x, motion.y));
      return true;
    }
    default:
      return false;
  }
}

void InputTranslator::Key(XKeyEvent& event, WindowId window, std::uint32_t time,
                          DriverEvents& events) {
  // The key's identity comes from its unshifted symbol; on the numeric pad the symbol in effect
  // decides, so Num Lock turns the arrows into digits.
  KeySym typed = NoSymbol;
  char text[8];
  XLookupString(&event, text, sizeof text, &typed, nullptr);
  KeySym base = XLookupKeysym(&event, 0);
  bool keypadDigit = keysyms::IsKeypadDigit(typed);

  bool press = event.type == KeyPress;
  auto keycode = static_cast<std::uint8_t>(event.keycode);
  if (press) lastPress_[keycode] = event;
  KeyInput key;
  key.virtualKey = VirtualKey(keypadDigit ? typed : base);
  // X key codes are the kernel's plus 8, and the kernel's are the keyboard's scan codes.
  key.scanCode = static_cast<std::uint8_t>(keycode - 8);
  key.down = press;
  key.altHeld = (event.state & Mod1Mask) != 0;
  events.PostMessage(keys_.Make(OriginOf(window, time, event.x_root, event.y_root), key));
}

std::uint8_t InputTranslator::TypedBy(const TMsg& keyDown) {
  // Undoes the packing in Key: keycode 38 was stored as 30 from bit 16 up, and 30 + 8 gives 38
  // again.
  auto keycode = static_cast<std::uint8_t>(((keyDown.lParam >> 16) + 8) & 0xFF);
  XKeyEvent event = lastPress_[keycode];
  // A key that was never pressed has type 0 in its record and types nothing.
  if (event.type != KeyPress) return 0;
  char text[8];
  KeySym typed = NoSymbol;
  int length = XLookupString(&event, text, sizeof text, &typed, nullptr);
  return TypedChar(typed, text, length);
}

}  // namespace platform::x11
