#include "platform/drivers/keysyms/keysym_keys.h"

// The keysyms' names only: macros, with nothing of Xlib behind them.
#include <X11/keysym.h>

#include "platform/core/messages.h"

namespace platform::keysyms {

namespace {

struct KeyCode {
  Keysym keysym;
  std::uint16_t vk;
};

// Keys outside the letters, digits and function keys. The codes beyond the vk:: names are the
// platform's usual numbers for them (numeric pad, locks, punctuation on a US layout).
constexpr KeyCode kKeys[] = {
    {XK_BackSpace, vk::Back},
    {XK_Tab, vk::Tab},
    {XK_ISO_Left_Tab, vk::Tab},
    {XK_Return, vk::Return},
    {XK_KP_Enter, vk::Return},
    {XK_Shift_L, vk::Shift},
    {XK_Shift_R, vk::Shift},
    {XK_Control_L, vk::Control},
    {XK_Control_R, vk::Control},
    {XK_Alt_L, vk::Menu},
    {XK_Alt_R, vk::Menu},
    {XK_Meta_L, vk::Menu},
    {XK_Meta_R, vk::Menu},
    {XK_Escape, vk::Escape},
    {XK_space, vk::Space},
    {XK_KP_Space, vk::Space},
    {XK_End, vk::End},
    {XK_KP_End, vk::End},
    {XK_Home, vk::Home},
    {XK_KP_Home, vk::Home},
    {XK_Left, vk::Left},
    {XK_KP_Left, vk::Left},
    {XK_Up, vk::Up},
    {XK_KP_Up, vk::Up},
    {XK_Right, vk::Right},
    {XK_KP_Right, vk::Right},
    {XK_Down, vk::Down},
    {XK_KP_Down, vk::Down},
    {XK_Delete, vk::Delete},
    {XK_KP_Delete, vk::Delete},
    {XK_Pause, 0x13},
    {XK_Caps_Lock, 0x14},
    {XK_Prior, 0x21},
    {XK_KP_Prior, 0x21},
    {XK_Next, 0x22},
    {XK_KP_Next, 0x22},
    {XK_KP_Begin, 0x0C},
    {XK_Print, 0x2C},
    {XK_Insert, 0x2D},
    {XK_KP_Insert, 0x2D},
    {XK_Super_L, 0x5B},
    {XK_Super_R, 0x5C},
    {XK_Menu, 0x5D},
    {XK_KP_Multiply, 0x6A},
    {XK_KP_Add, 0x6B},
    {XK_KP_Separator, 0x6C},
    {XK_KP_Subtract, 0x6D},
    {XK_KP_Decimal, 0x6E},
    {XK_KP_Divide, 0x6F},
    {XK_Num_Lock, 0x90},
    {XK_Scroll_Lock, 0x91},
    {XK_semicolon, 0xBA},
    {XK_equal, 0xBB},
    {XK_comma, 0xBC},
    {XK_minus, 0xBD},
    {XK_period, 0xBE},
    {XK_slash, 0xBF},
    {XK_grave, 0xC0},
    {XK_bracketleft, 0xDB},
    {XK_backslash, 0xDC},
    {XK_bracketright, 0xDD},
    {XK_apostrophe, 0xDE},
    {XK_less, 0xE2},
};

}  // namespace

std::uint16_t VirtualKey(Keysym keysym) {
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<std::uint16_t>('A' + (keysym - XK_a));
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<std::uint16_t>(keysym);
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<std::uint16_t>(keysym);
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    return static_cast<std::uint16_t>(0x60 + (keysym - XK_KP_0));
  if (keysym >= XK_F1 && keysym <= XK_F24)
    return static_cast<std::uint16_t>(0x70 + (keysym - XK_F1));
  for (const KeyCode& key : kKeys)
    if (key.keysym == keysym) return key.vk;
  return kUnknownKey;
}

bool IsKeypadDigit(Keysym keysym) {
  return (keysym >= XK_KP_0 && keysym <= XK_KP_9) || keysym == XK_KP_Decimal;
}

std::uint8_t TypedChar(Keysym keysym, const char* text, int length) {
  switch (keysym) {
    case XK_Tab:
    case XK_ISO_Left_Tab:
      return '\t';
    case XK_Return:
    case XK_KP_Enter:
      return '\r';
    case XK_BackSpace:
      return '\b';
    case XK_Escape:
      return 0x1B;
    case XK_Delete:
    case XK_KP_Delete:
      return 0;  // the delete key types nothing
    default:
      break;
  }
  return length >= 1 ? static_cast<std::uint8_t>(text[0]) : 0;
}

}  // namespace platform::keysyms
