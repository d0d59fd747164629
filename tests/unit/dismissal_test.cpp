#include <gtest/gtest.h>

#include "saver/scrn.h"
#include "tests/support/dismissal_moves.h"

namespace {

namespace wm = platform::wm;

using test::kJustOver;
using test::kJustWithin;

platform::TMsg Msg(std::uint16_t number, std::uint32_t lParam = 0) {
  platform::TMsg msg;
  msg.message = number;
  msg.lParam = lParam;
  return msg;
}

platform::TMsg Move(int x, int y) {
  return Msg(wm::MouseMove, platform::MakeMouseLParam(x, y));
}

TEST(Dismissal, MovesOverTheDistanceActivationKeysTouchesAndPensEndTheSaver) {
  const platform::TPoint captured{100, 200};
  struct Case {
    platform::TMsg msg;
    bool dismisses;
    const char* what;
  };
  const Case cases[] = {
      {Move(100, 200), false, "resting on the point"},
      {Move(100 + kJustWithin, 200 - kJustWithin), false, "jitter just within each way"},
      {Move(100 - kJustWithin, 200 + kJustWithin), false, "and back"},
      {Move(100 + kJustOver, 200), true, "just over in x"},
      {Move(100 - kJustOver, 200), true, "just over back in x"},
      {Move(100, 200 + kJustOver), true, "just over in y"},
      {Move(100, 200 - kJustOver), true, "just over back in y"},
      // Coordinates are unsigned 16-bit: a "negative" client x is far away, not near.
      {Move(-1, 200), true, "x of 65535"},
      {Msg(wm::KeyDown), true, "key down"},
      {Msg(wm::Activate), true, "activate"},
      {Msg(wm::ActivateApp), true, "activate application"},
      {Msg(wm::NcActivate), true, "non-client activate"},
      {Msg(wm::PointerDown, platform::MakeMouseLParam(100, 200)), true,
       "a touch or a pen, in place"},
      {Msg(wm::LButtonDown, platform::MakeMouseLParam(100, 200)), false, "click in place"},
      {Msg(wm::KeyUp), false, "key up"},
      {Msg(wm::Char), false, "character"},
      {Msg(wm::SysKeyDown), false, "system key down"},
      {Msg(wm::Timer), false, "timer tick"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Scrn::Dismisses(c.msg, captured), c.dismisses) << c.what;
}

TEST(Dismissal, HalvesAreUnsignedAndTheCapturedPointSignExtended) {
  // A cursor captured left of a monitor at x = -3 and moves to client x = 2 and 3: within the
  // distance, and just over it.
  EXPECT_FALSE(Scrn::Dismisses(Move(kJustWithin - 3, 0), {-3, 0}));
  EXPECT_TRUE(Scrn::Dismisses(Move(kJustOver - 3, 0), {-3, 0}));
  // The same place on both sides, as bits: a move's -1 reads 65535, far from a cursor at -1.
  EXPECT_TRUE(Scrn::Dismisses(Move(-1, 0), {-1, 0}));
}

TEST(SpeedInterval, NinetyMillisecondsPerStepDownToOne) {
  const int expected[] = {811, 721, 631, 541, 451, 361, 271, 181, 91, 1};
  for (int speed = 1; speed <= 10; ++speed)
    EXPECT_EQ(Scrn::IntervalForSpeed(speed), expected[speed - 1]) << speed;
  EXPECT_EQ(Scrn::IntervalForSpeed(11), 65447);  // the low 16 bits of -89
}

}  // namespace
