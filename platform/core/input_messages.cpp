/*
 * Builds TMsg records from a driver's key, mouse and pointer readings, with one helper stamping
 * each with the origin's window, time and cursor. Mouse and pointer messages depend on their
 * arguments alone, but key messages also depend on earlier calls, through a bit kept per scan
 * code. Key events must therefore reach Make in the order they happened.
 */
#include "platform/core/input_messages.h"

namespace platform {

namespace {

TMsg Message(const InputOrigin& origin, std::uint16_t message, std::uint16_t wParam,
             std::uint32_t lParam) {
  TMsg msg;
  msg.hwnd = origin.window;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = origin.time;
  msg.pt = origin.cursor;
  return msg;
}

}  // namespace

TMsg KeyMessages::Make(const InputOrigin& origin, const KeyInput& key) {
  // Alt's own press needs the second test, since altHeld is read before the event.
  bool system = key.altHeld || (key.down && key.virtualKey == vk::Menu);
  // Scan code 0x1E gives 0x001E0001, or 0x201E0001 with Alt.
  std::uint32_t lParam = kf::RepeatOnce | (static_cast<std::uint32_t>(key.scanCode) << 16) |
                         (system ? kf::AltHeld : 0);
  if (key.down) {
    // Tested before it is set, or a first press would look like a repeat.
    if (down_.test(key.scanCode)) lParam |= kf::WasDown;
    down_.set(key.scanCode);
    return Message(origin, system ? wm::SysKeyDown : wm::KeyDown, key.virtualKey, lParam);
  }
  down_.reset(key.scanCode);
  // A key going up was down before.
  return Message(origin, system ? wm::SysKeyUp : wm::KeyUp, key.virtualKey,
                 lParam | kf::WasDown | kf::GoingUp);
}

std::uint16_t ButtonFlag(MouseButton button) {
  switch (button) {
    case MouseButton::Left:
      return mk::LButton;
    case MouseButton::Middle:
      return mk::MButton;
    case MouseButton::Right:
      return mk::RButton;
  }
  return 0;
}

TMsg MouseMoveMessage(const InputOrigin& origin, std::uint16_t held, int x, int y) {
  // Negative coordinates survive: (-5, 10) packs to 0x000AFFFB, which MouseClientPoint reads back.
  return Message(origin, wm::MouseMove, held, MakeMouseLParam(x, y));
}

TMsg MouseButtonMessage(const InputOrigin& origin, MouseButton button, bool down,
                        std::uint16_t held, int x, int y) {
  std::uint16_t message = 0;
  switch (button) {
    case MouseButton::Left:
      message = down ? wm::LButtonDown : wm::LButtonUp;
      break;
    case MouseButton::Middle:
      message = down ? wm::MButtonDown : wm::MButtonUp;
      break;
    case MouseButton::Right:
      message = down ? wm::RButtonDown : wm::RButtonUp;
      break;
  }
  std::uint16_t flag = ButtonFlag(button);
  // Releasing Left turns held 0x0003 into 0x0002, and 0x0002 stays as it is.
  auto flags = static_cast<std::uint16_t>(down ? held | flag : held & ~flag);
  return Message(origin, message, flags, MakeMouseLParam(x, y));
}

TMsg PointerDownMessage(const InputOrigin& origin, int x, int y) {
  return Message(origin, wm::PointerDown, 0, MakeMouseLParam(x, y));
}

}  // namespace platform
