// When the Wayland driver expects the compositor's next frame callback, from the stamps of those
// that came.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/drivers/wayland/wayland_pacing.h"

namespace platform::wayland {
namespace {

// Our clock runs 5 s ahead of the compositor's stamps; each callback is read 200 us after its
// stamp unless a case says otherwise.
constexpr Micros kAhead = 5000000;
constexpr Micros kPrompt = 200;

TEST(WaylandPacingTest, TheNextFrameIsDueOneIntervalAfterTheLast) {
  struct Came {
    std::uint32_t stampMs;
    Micros late = kPrompt;  // from the stamp to the read
  };
  struct Case {
    const char* what;
    std::vector<Came> frames;
    Micros due;  // after the last; kForever while the pace is not known
  };
  const Case cases[] = {
      {"one frame tells no pace", {{1000}}, kForever},
      {"a steady 20 ms", {{1000}, {1020}, {1040}}, 1060000 + kAhead + kPrompt + 1500},
      // The offset keeps the prompt read's: a read after a sleep tells nothing of when it came.
      {"read late", {{1000}, {1020}, {1040, 9000}}, 1060000 + kAhead + kPrompt + 1500},
      {"a pause forgets the pace", {{1000}, {1020}, {1200}}, kForever},
      {"two stamps of one frame are no pace", {{1000}, {1001}}, kForever},
      {"the stamps' counter wraps",
       {{0xFFFFFFF0u}, {0x4u}, {0x18u}},
       0x2C * 1000 + kAhead + kPrompt + 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FramePacer pacer;
    for (const Came& frame : c.frames)
      pacer.FrameCame(frame.stampMs,
                      static_cast<Micros>(frame.stampMs) * 1000 + kAhead + frame.late);
    EXPECT_EQ(pacer.NextDue(), c.due);
  }
}

// Stamps of whole milliseconds at 60 Hz (16 and 17 ms apart) settle near 16.7 ms.
TEST(WaylandPacingTest, AFrameRateOfWholeMillisecondsSettlesBetweenThem) {
  FramePacer pacer;
  std::uint32_t stamp = 1000;
  for (int frame = 0; frame < 60; ++frame) {
    stamp = 1000 + static_cast<std::uint32_t>(frame * 50 / 3);
    pacer.FrameCame(stamp, static_cast<Micros>(stamp) * 1000 + kAhead + kPrompt);
  }
  Micros interval = pacer.NextDue() - (static_cast<Micros>(stamp) * 1000 + kAhead + kPrompt + 1500);
  EXPECT_GT(interval, 16000);
  EXPECT_LT(interval, 17300);
}

}  // namespace
}  // namespace platform::wayland
