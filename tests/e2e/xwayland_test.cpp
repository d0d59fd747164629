// The saver as an X client of a headless sway's XWayland, which moves the X focus as the
// compositor's keyboard focus moves and knows the pointer only from the compositor.

#include "tests/e2e/sway_fixture.h"

namespace e2e {
namespace {

constexpr milliseconds kExitBound = 10s;
constexpr milliseconds kObservation = 600ms;

class XWaylandTest : public SwayTest {
 protected:
  // Starts the saver and waits until its window shows and the compositor shows it drawing.
  ::testing::AssertionResult StartSaver() {
    started_ = std::chrono::steady_clock::now();
    saver_ = &StartTrelvo({"/S"});
    if (WaitForFullScreenWindow(*saver_) == None) return Ended("no window covering the screen");
    std::optional<Shot> first = Screen();
    if (!first) return ::testing::AssertionFailure() << "grim read nothing";
    if (!WaitUntil([&] {
          std::optional<Shot> now = Screen();
          return !saver_->Running() || (now && now->pixels != first->pixels);
        }) ||
        !saver_->Running())
      return Ended("the screen never changed");
    return ::testing::AssertionSuccess();
  }
  // A few hundred milliseconds more, in which the screen keeps changing.
  ::testing::AssertionResult KeepsDrawing() {
    return SwayTest::KeepsDrawing(*saver_, kObservation);
  }
  ::testing::AssertionResult Ended(const char* what) {
    if (saver_->Running()) return ::testing::AssertionFailure() << what;
    auto ran =
        std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - started_);
    return ::testing::AssertionFailure()
           << what << ": it ended with exit code " << saver_->WaitForExit(0ms).value_or(-1)
           << ", seen at most " << ran.count() << " ms after start";
  }

  Child* saver_ = nullptr;
  std::chrono::steady_clock::time_point started_;
};

TEST_F(XWaylandTest, SaverStaysUpWithoutInputAndThroughAWobble) {
  ASSERT_TRUE(StartSaver());
  ASSERT_TRUE(KeepsDrawing());
  // Within five pixels of where the pointer was, or of where its first motion put it.
  std::vector<std::string> wobble{"xdotool"};
  for (int i = 0; i < 5; ++i)
    wobble.insert(wobble.end(),
                  {"mousemove_relative", "3", "2", "mousemove_relative", "--", "-3", "-2"});
  ASSERT_TRUE(Run(wobble, false));
  ASSERT_TRUE(KeepsDrawing());
  ASSERT_TRUE(Run({"xdotool", "key", "a"}, false));
  EXPECT_EQ(saver_->WaitForExit(kExitBound), 0);
}

// The seat of a headless sway has no pointer, so sway's own cursor commands reach no client:
// the pointer moves by XTEST on XWayland, a key by XTEST too and through the compositor's
// virtual keyboard (wtype). A move is a few steps, as a hand makes it: the first motion after
// the window shows may only tell where the pointer is. wtype's keyboard is a new device each run,
// whose first key XWayland can lose for any X client if it comes at once (an event tester
// shows the same): it types after a pause of its own.
TEST_F(XWaylandTest, SaverEndsOnAMoveOrAKey) {
  struct Case {
    const char* what;
    std::vector<std::string> argv;
    bool wayland;
  };
  const Case cases[] = {
      {"20-pixel move",
       {"xdotool", "mousemove_relative", "5", "0", "sleep", "0.02", "mousemove_relative", "5", "0",
        "sleep", "0.02", "mousemove_relative", "5", "0", "sleep", "0.02", "mousemove_relative", "5",
        "0"},
       false},
      {"key by XTEST", {"xdotool", "key", "a"}, false},
      {"key through the compositor", {"wtype", "-s", "100", "a"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(StartSaver());
    ASSERT_TRUE(Run(c.argv, c.wayland));
    EXPECT_EQ(saver_->WaitForExit(kExitBound), 0) << "it did not end";
    if (saver_->Running()) saver_->Kill();
  }
}

}  // namespace
}  // namespace e2e
