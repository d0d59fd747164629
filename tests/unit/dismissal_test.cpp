#include <gtest/gtest.h>

#include "saver/scrn.h"

namespace {

namespace wm = platform::wm;

platform::TMsg Msg(std::uint16_t number, std::uint32_t lParam = 0) {
  platform::TMsg msg;
  msg.message = number;
  msg.lParam = lParam;
  return msg;
}

TEST(Dismissal, MovesBeyondFivePixelsAndActivationOrKeysEndTheSaver) {
  const platform::TPoint captured{100, 200};
  struct Case {
    platform::TMsg msg;
    bool dismisses;
    const char* what;
  };
  const Case cases[] = {
      {Msg(wm::MouseMove, platform::MakeMouseLParam(100, 200)), false, "resting on the point"},
      {Msg(wm::MouseMove, platform::MakeMouseLParam(105, 195)), false, "jitter of 5 each way"},
      {Msg(wm::MouseMove, platform::MakeMouseLParam(106, 200)), true, "6 in x"},
      {Msg(wm::MouseMove, platform::MakeMouseLParam(94, 200)), true, "6 back in x"},
      {Msg(wm::MouseMove, platform::MakeMouseLParam(100, 206)), true, "6 in y"},
      // Coordinates are unsigned 16-bit: a "negative" client x is far away, not near.
      {Msg(wm::MouseMove, platform::MakeMouseLParam(-1, 200)), true, "x of 65535"},
      {Msg(wm::KeyDown), true, "key down"},
      {Msg(wm::Activate), true, "activate"},
      {Msg(wm::ActivateApp), true, "activate application"},
      {Msg(wm::NcActivate), true, "non-client activate"},
      {Msg(wm::LButtonDown, platform::MakeMouseLParam(100, 200)), false, "click in place"},
      {Msg(wm::KeyUp), false, "key up"},
      {Msg(wm::Char), false, "character"},
      {Msg(wm::SysKeyDown), false, "system key down"},
      {Msg(wm::Timer), false, "timer tick"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Scrn::Dismisses(c.msg, captured), c.dismisses) << c.what;
}

TEST(Dismissal, CapturedPointIsSignExtended) {
  // A cursor captured left of a monitor at x = -3 and a move to client x = 2: 5 apart.
  EXPECT_FALSE(Scrn::Dismisses(Msg(wm::MouseMove, platform::MakeMouseLParam(2, 0)), {-3, 0}));
  EXPECT_TRUE(Scrn::Dismisses(Msg(wm::MouseMove, platform::MakeMouseLParam(3, 0)), {-3, 0}));
}

TEST(SpeedInterval, NinetyMillisecondsPerStepDownToOne) {
  const int expected[] = {811, 721, 631, 541, 451, 361, 271, 181, 91, 1};
  for (int speed = 1; speed <= 10; ++speed)
    EXPECT_EQ(Scrn::IntervalForSpeed(speed), expected[speed - 1]) << speed;
  EXPECT_EQ(Scrn::IntervalForSpeed(11), 65447);  // the low 16 bits of -89
}

}  // namespace
