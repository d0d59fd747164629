// Before Xlib, whose None macro would break GoogleTest's own None.
#include <gtest/gtest.h>

#include "platform/drivers/x11/x11_keys.h"
#include "platform/drivers/x11/x11_latin1.h"

#include <X11/keysym.h>

namespace {

using platform::x11::ToLatin1;
using platform::x11::VirtualKey;

TEST(X11Latin1, KeepsWhatLatin1HoldsAndMarksTheRest) {
  struct Case {
    const char* utf8;
    const char* latin1;
  };
  const Case cases[] = {
      {"Trelvo Settings", "Trelvo Settings"},
      {"", ""},
      {"R\xC3\xA9glages", "R\xE9glages"},  // two-byte sequence inside Latin-1
      {"\xC3\xBF", "\xFF"},                // the last Latin-1 character
      {"\xC4\x80", "?"},                   // the first one past it
      {"\xE2\x9C\x93 ok", "? ok"},         // three bytes
      {"\xF0\x9F\x98\x80!", "?!"},         // four bytes
      {"a\xC3", "a?"},                     // cut off at the end
      {"\xE2\x9C", "??"},                  // cut off, every byte marked
      {"\xC3(", "?("},                     // continuation missing
      {"\x80\xBF", "??"},                  // stray continuation bytes
      {"\xFF\xFE", "??"},                  // never valid
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(ToLatin1(c.utf8), c.latin1);
  }
}

TEST(X11Keys, EveryKeyGetsAVirtualKeyCode) {
  struct Case {
    KeySym keysym;
    std::uint16_t vk;
  };
  const Case cases[] = {
      {XK_a, 'A'},
      {XK_Z, 'Z'},
      {XK_0, '0'},
      {XK_9, '9'},
      {XK_Return, 0x0D},
      {XK_KP_Enter, 0x0D},
      {XK_ISO_Left_Tab, 0x09},
      {XK_Alt_R, 0x12},
      {XK_Meta_L, 0x12},  // Alt on keyboards that send Meta: a system key too
      {XK_KP_7, 0x67},
      {XK_KP_Home, 0x24},
      {XK_KP_Add, 0x6B},
      {XK_F1, 0x70},
      {XK_F12, 0x7B},
      {XK_Prior, 0x21},
      {XK_Insert, 0x2D},
      {XK_comma, 0xBC},
      {XK_bracketleft, 0xDB},
      {XK_Caps_Lock, 0x14},
      {XK_adiaeresis, platform::x11::kUnknownKey},
      {XK_Hyper_L, platform::x11::kUnknownKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keysym);
    EXPECT_EQ(VirtualKey(c.keysym), c.vk);
  }
}

}  // namespace
