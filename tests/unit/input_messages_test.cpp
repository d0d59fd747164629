#include <gtest/gtest.h>

#include "platform/core/input_messages.h"

namespace {

using platform::KeyInput;
namespace kf = platform::kf;
namespace mk = platform::mk;
namespace vk = platform::vk;
namespace wm = platform::wm;

constexpr std::uint8_t kScanA = 30;
constexpr std::uint8_t kScanAlt = 56;

// A sequence of keys through one builder, as a driver reads them, and the messages each makes.
TEST(KeyMessages, RepeatsAndTheSystemKeyRule) {
  struct Step {
    KeyInput key;
    std::uint16_t message;
    bool wasDown;
    bool altFlag;
    const char* what;
  };
  const Step steps[] = {
      {{'A', kScanA, true, false}, wm::KeyDown, false, false, "a plain press"},
      {{'A', kScanA, true, false}, wm::KeyDown, true, false, "pressed again: a repeat"},
      {{'A', kScanA, false, false}, wm::KeyUp, true, false, "its release"},
      {{'A', kScanA, true, false}, wm::KeyDown, false, false, "released, so no repeat"},
      {{'A', kScanA, false, false}, wm::KeyUp, true, false, "released again"},
      {{vk::Menu, kScanAlt, true, false}, wm::SysKeyDown, false, true, "Alt itself going down"},
      {{'A', kScanA, true, true}, wm::SysKeyDown, false, true, "a key with Alt held"},
      {{'A', kScanA, false, true}, wm::SysKeyUp, true, true, "its release with Alt held"},
      {{vk::Menu, kScanAlt, false, true}, wm::SysKeyUp, true, true, "Alt going up"},
      {{vk::Menu, kScanAlt, false, false}, wm::KeyUp, true, false, "Alt up, seen as not held"},
  };
  platform::KeyMessages keys;
  const platform::InputOrigin origin{7, 1234, platform::TPoint{-3, 40}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    platform::TMsg msg = keys.Make(origin, step.key);
    EXPECT_EQ(msg.message, step.message);
    EXPECT_EQ(msg.wParam, step.key.virtualKey);
    EXPECT_EQ(msg.lParam & 0xFFFF, 1u);  // one press
    EXPECT_EQ((msg.lParam >> 16) & 0xFF, step.key.scanCode);
    EXPECT_EQ((msg.lParam & kf::WasDown) != 0, step.wasDown);
    EXPECT_EQ((msg.lParam & kf::GoingUp) != 0, !step.key.down);
    EXPECT_EQ((msg.lParam & kf::AltHeld) != 0, step.altFlag);
    EXPECT_EQ(msg.hwnd, origin.window);
    EXPECT_EQ(msg.time, origin.time);
    EXPECT_EQ(msg.pt, origin.cursor);
  }
}

TEST(KeyMessages, KeysForgottenAreNoRepeat) {
  platform::KeyMessages keys;
  keys.Make({}, {'A', kScanA, true, false});
  keys.ForgetHeld();
  EXPECT_EQ(keys.Make({}, {'A', kScanA, true, false}).lParam & kf::WasDown, 0u);
}

TEST(MouseMessages, ButtonFlagsAreAfterTheEventAndPointsReadBothWays) {
  const platform::InputOrigin origin{3, 99, platform::TPoint{500, 600}};
  platform::TMsg move = platform::MouseMoveMessage(origin, mk::Shift, -2, 70000);
  EXPECT_EQ(move.message, wm::MouseMove);
  EXPECT_EQ(move.wParam, mk::Shift);
  // Signed for the controls, unsigned for the dismissal rule: the same 16-bit halves.
  EXPECT_EQ(platform::MouseClientPoint(move), (platform::TPoint{-2, 70000 - 65536}));
  EXPECT_EQ(platform::MouseUnsignedPoint(move).x, 65534);
  EXPECT_EQ(platform::MouseUnsignedPoint(move).y, 70000 - 65536);

  struct Case {
    platform::MouseButton button;
    bool down;
    std::uint16_t held;
    std::uint16_t message;
    std::uint16_t flags;
  };
  const Case cases[] = {
      {platform::MouseButton::Left, true, 0, wm::LButtonDown, mk::LButton},
      {platform::MouseButton::Left, true, mk::LButton, wm::LButtonDown, mk::LButton},
      {platform::MouseButton::Left, false, mk::LButton | mk::RButton, wm::LButtonUp, mk::RButton},
      {platform::MouseButton::Left, false, 0, wm::LButtonUp, 0},
      {platform::MouseButton::Middle, true, mk::Control, wm::MButtonDown,
       mk::MButton | mk::Control},
      {platform::MouseButton::Right, false, mk::RButton, wm::RButtonUp, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    platform::TMsg msg = platform::MouseButtonMessage(origin, c.button, c.down, c.held, 10, 20);
    EXPECT_EQ(msg.message, c.message);
    EXPECT_EQ(msg.wParam, c.flags);
    EXPECT_EQ(msg.lParam, platform::MakeMouseLParam(10, 20));
    EXPECT_EQ(msg.pt, origin.cursor);
  }
}

}  // namespace
