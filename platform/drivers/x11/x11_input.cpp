/*
 * Converts X key, button and motion events into platform messages and posts them to the driver's
 * event sink. Translate sorts the events and builds the mouse messages itself, while Key handles
 * the keyboard and keeps two records by keycode: which keys are down, and the last press of each.
 * TypedBy later uses the second record to find the character for a key-down message, so it depends
 * on Key having seen that press.
 */
#include "platform/drivers/x11/x11_input.h"

#include <X11/Xutil.h>

#include "platform/drivers/x11/x11_keys.h"

namespace platform::x11 {

namespace {

TMsg MakeMsg(WindowId window, std::uint16_t message, std::uint16_t wParam, std::uint32_t lParam,
             std::uint32_t time, int rootX, int rootY) {
  TMsg msg;
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = time;
  // Screen coordinates are narrowed to the 16 bits a message point holds.
  msg.pt = TPoint{static_cast<std::int16_t>(rootX), static_cast<std::int16_t>(rootY)};
  return msg;
}

std::uint16_t ButtonMessage(unsigned int button, bool press) {
  switch (button) {
    case Button1:
      return press ? wm::LButtonDown : wm::LButtonUp;
    case Button2:
      return press ? wm::MButtonDown : wm::MButtonUp;
    case Button3:
      return press ? wm::RButtonDown : wm::RButtonUp;
    default:
      return 0;  // the wheel and the side buttons have no message
  }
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
      bool press = event.type == ButtonPress;
      std::uint16_t message = ButtonMessage(button.button, press);
      // Still reported as handled, though nothing is posted.
      if (message == 0) return true;
      // X reports the state before the event; the message carries the state after it.
      std::uint16_t flags = MouseKeyFlags(button.state);
      // For a lone left click, the press arrives with no button in the state and gains the left
      // flag, while the release arrives with it and loses it.
      flags = press ? flags | ButtonFlag(button.button) : flags & ~ButtonFlag(button.button);
      events.PostMessage(MakeMsg(window, message, flags, MakeMouseLParam(button.x, button.y), time,
                                 button.x_root, button.y_root));
      return true;
    }
    case MotionNotify: {
      const XMotionEvent& motion = event.xmotion;
      events.PostMessage(MakeMsg(window, wm::MouseMove, MouseKeyFlags(motion.state),
                                 MakeMouseLParam(motion.x, motion.y), time, motion.x_root,
                                 motion.y_root));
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
  // With Num Lock on, keypad 7 has the base symbol KP_Home but types KP_7, and the digit wins.
  bool keypadDigit = keysyms::IsKeypadDigit(typed);
  std::uint16_t vkCode = VirtualKey(keypadDigit ? typed : base);

  bool press = event.type == KeyPress;
  // The state predates the event, so the press of Alt itself doesn't show Mod1 yet and is
  // recognised by its symbol; its release still does.
  bool alt = (event.state & Mod1Mask) != 0 || (press && IsAltKey(base));
  std::uint8_t keycode = static_cast<std::uint8_t>(event.keycode);
  // X key codes are the kernel's plus 8, and the kernel's are the keyboard's scan codes.
  std::uint32_t lParam = kf::RepeatOnce | (static_cast<std::uint32_t>((keycode - 8) & 0xFF) << 16) |
                         (alt ? kf::AltHeld : 0);
  if (press) {
    // Tested before the bit is set, so a second press with no release between them is marked as a
    // repeat.
    if (down_.test(keycode)) lParam |= kf::WasDown;
    down_.set(keycode);
    // Keeps the modifiers of this press, which the message itself doesn't carry in full.
    lastPress_[keycode] = event;
    events.PostMessage(MakeMsg(window, alt ? wm::SysKeyDown : wm::KeyDown, vkCode, lParam, time,
                               event.x_root, event.y_root));
  } else {
    // A release is posted even if the key was not marked down, as after ForgetKeys.
    down_.reset(keycode);
    events.PostMessage(MakeMsg(window, alt ? wm::SysKeyUp : wm::KeyUp, vkCode,
                               lParam | kf::WasDown | kf::GoingUp, time, event.x_root,
                               event.y_root));
  }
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
