// trelvo.scr's saver under Wine with a monitor left of the main one: Wine makes the main
// monitor's top-left (0, 0), so the virtual screen the saver covers starts at (-1024, 0).

#include "tests/e2e/wine_fixture.h"

namespace e2e {
namespace {

constexpr milliseconds kExitBound = 10s;

// Two monitors side by side, the main one on the right, on the X server's dummy video driver,
// whose outputs Wine reads through XRandR (Xvfb has one).
class WineTwoMonitorsTest : public WineTest {
 protected:
  std::vector<std::string> ServerCommand(int displayFd) override {
    return DummyServerCommand(displayFd, "2048 768");
  }
  void SetUp() override {
    WineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Before Wine starts. The driver tells the second output connected only once it has been
    // asked with a probe, which Wine's reading of the outputs does not make: xrandr's query
    // does.
    ASSERT_TRUE(Xrandr({"--addmode", "DUMMY1", "1024x768"}));
    ASSERT_TRUE(
        Xrandr({"--output", "DUMMY1", "--mode", "1024x768", "--right-of", "DUMMY0", "--primary"}));
    ASSERT_TRUE(Xrandr({}));
  }
};

// The window appearing under the pointer brings a move where the pointer rests, which ends
// nothing; nor does a move of five pixels; six do.
TEST_F(WineTwoMonitorsTest, TheSaverCoversBothAndCountsTheFivePixelsFromThePointersPlace) {
  // The main monitor's centre: (512, 384) to Windows, (1536, 384) to X.
  ASSERT_TRUE(XdoTool({"mousemove", "1536", "384"}));
  ASSERT_TRUE(ReadyToStartWithCursorAt(512, 384)) << LogOf("start-wait");
  Child& saver = StartScr({"/s"});
  Window window = WaitForScrWindow(
      [&](Window w) {
        Geometry g = RootGeometry(w);
        return g.x == 0 && g.y == 0 && g.width == 2048 && g.height == 768;
      },
      10s, saver.Pid());
  ASSERT_NE(window, None) << "no window covering both monitors";
  ASSERT_TRUE(StillDrawing());
  EXPECT_TRUE(saver.Running()) << "ended as it appeared";
  ASSERT_TRUE(XdoTool({"mousemove", "1541", "379"}));
  ASSERT_TRUE(StillDrawing());
  EXPECT_TRUE(saver.Running()) << "ended on a move of five pixels";
  ASSERT_TRUE(XdoTool({"mousemove", "1542", "384"}));
  EXPECT_EQ(saver.WaitForExit(kExitBound), 0);
}

}  // namespace
}  // namespace e2e
