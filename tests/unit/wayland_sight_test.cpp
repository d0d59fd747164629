// When the Wayland driver says nobody sees the program's surfaces, from their frame callbacks
// alone, and when it says they are seen again.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/drivers/wayland/wayland_sight.h"

namespace platform::wayland {
namespace {

constexpr Micros Ms(Micros ms) {
  return ms * 1000;
}

TEST(WaylandSightTest, UnseenOnlyAfterEverySurfaceWaitedLongEnoughWithNoFrameShown) {
  struct Look {
    Micros at;
    std::uint64_t framesShown;
    bool allWaiting;
    std::optional<bool> told;
  };
  struct Case {
    const char* what;
    std::vector<Look> looks;
  };
  const Case cases[] = {
      {"frames keep coming",
       {{0, 1, true, {}},
        {Ms(200), 13, true, {}},
        {Ms(400), 25, true, {}},
        {Ms(900), 55, true, {}}}},
      {"outputs off, then one back on",
       {{0, 1, true, {}},
        {Ms(249), 1, true, {}},
        {Ms(250), 1, true, false},
        {Ms(5000), 1, true, {}},
        {Ms(5001), 2, true, true},
        {Ms(5300), 2, true, false}}},
      // On a lit output with nothing new to show, a surface waits for nothing: it may be seen.
      {"a surface with nothing to commit",
       {{0, 1, false, {}},
        {Ms(300), 1, false, {}},
        {Ms(600), 1, true, {}},
        {Ms(849), 1, true, {}},
        {Ms(850), 1, true, false}}},
      // The surfaces went (hidden, or their output gone): nothing is waited for.
      {"no surfaces left while unseen",
       {{0, 1, true, {}}, {Ms(250), 1, true, false}, {Ms(300), 0, false, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sight sight;
    for (const Look& look : c.looks) {
      SCOPED_TRACE(look.at);
      EXPECT_EQ(sight.Look(look.framesShown, look.allWaiting, look.at), look.told);
    }
  }
}

TEST(WaylandSightTest, TheNextLookIsWhenTheWaitWouldSayUnseen) {
  Sight sight;
  EXPECT_EQ(sight.NextLook(), kForever);
  sight.Look(3, true, Ms(10));
  EXPECT_EQ(sight.NextLook(), Ms(10) + Sight::kUnseenAfter);
  sight.Look(4, true, Ms(26));  // a frame shown and a new commit: the wait starts again
  EXPECT_EQ(sight.NextLook(), Ms(26) + Sight::kUnseenAfter);
  sight.Look(4, false, Ms(30));
  EXPECT_EQ(sight.NextLook(), kForever);
  sight.Look(4, true, Ms(40));
  sight.Look(4, true, Ms(290));
  EXPECT_EQ(sight.NextLook(), kForever) << "unseen: only a frame shown says more";
}

}  // namespace
}  // namespace platform::wayland
