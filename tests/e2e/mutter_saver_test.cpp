// The program natively on a headless mutter 43, GNOME's compositor, which has no layer shell
// and animates a window as it opens; with and without its XWayland (then DISPLAY is set too, as
// in a GNOME session, and the saver is still the compositor's own client). Input comes through
// mutter's remote-desktop interface.

#include <algorithm>
#include <set>
#include <thread>

#include "tests/e2e/mutter_fixture.h"
#include "tests/support/dismissal_moves.h"

namespace e2e {
namespace {

constexpr milliseconds kCoverBound = 15s;
constexpr milliseconds kExitBound = 10s;
constexpr milliseconds kObservation = 600ms;
// What the program says, once, as it takes fullscreen toplevels for its saver.
constexpr char kFallbackNote[] = "offers no layer shell: the saver shows as a fullscreen window";
constexpr std::uint32_t kKeysymA = 0x61;

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

class MutterSaverTest : public MutterTest, public ::testing::WithParamInterface<bool> {
 protected:
  MutterSaverTest() { withX11_ = GetParam(); }

  // With a pointer on the seat from before (mutter then enters the saver's window as it opens,
  // under the pointer, while its opening animation still scales it), starts the saver and waits
  // until mutter shows a window of it over each monitor, at the monitor's size.
  ::testing::AssertionResult StartSaver() {
    if (!HoldPointer()) return ::testing::AssertionFailure() << "no pointer on the seat";
    saver_ = &StartTrelvo({"/S"});
    const std::set<std::pair<int, int>> monitors{{0, 0}, {kMonitorWidth, 0}};
    std::set<std::pair<int, int>> covered;
    bool shown = WaitUntil(
        [&] {
          covered.clear();
          for (const auto& [window, placed] : ShownWindows())
            if (placed.width == kMonitorWidth && placed.height == kMonitorHeight)
              covered.insert({placed.left, placed.top});
          return covered == monitors || !saver_->Running();
        },
        kCoverBound);
    if (!saver_->Running())
      return ::testing::AssertionFailure()
             << "it ended with exit code " << saver_->WaitForExit(0ms).value_or(-1);
    if (!shown) return ::testing::AssertionFailure() << covered.size() << " of 2 monitors covered";
    return ::testing::AssertionSuccess();
  }
  // It stays up over a short span of the test's own.
  bool StaysUp() { return !saver_->WaitForExit(kObservation).has_value(); }

  Child* saver_ = nullptr;
};

// On both monitors, said once on stderr; with no input at all for 15 s it stays (the time is
// the behaviour: mutter may not end it meanwhile, by focus or otherwise); a key then ends it.
TEST_P(MutterSaverTest, ShowsOnBothMonitorsOutlivesNoInputAndEndsOnAKey) {
  ASSERT_TRUE(StartSaver());
  EXPECT_EQ(Occurrences(LogOf("trelvo"), kFallbackNote), 1) << LogOf("trelvo");
  EXPECT_FALSE(saver_->WaitForExit(15s).has_value()) << "it ended without input";
  ASSERT_TRUE(Input({"key", std::to_string(kKeysymA)}));
  EXPECT_EQ(saver_->WaitForExit(kExitBound), 0) << "a key did not end it";
}

// mutter enters the saver's window with the pointer's place on the window as its opening
// animation draws it, tens of pixels off, and sends no correction: measured from there, the
// first nudge would look like a move of that many pixels. 2 s after the start (the wait is the
// behaviour: the animation is long over), a 1 px nudge and then a 3 px one keep it up; a move
// over the distance from where the pointer was after them ends it.
TEST_P(MutterSaverTest, ASmallMoveAfterTheStartKeepsItUpAMoveOverTheDistanceEndsIt) {
  ASSERT_TRUE(StartSaver());
  std::this_thread::sleep_for(2s);
  ASSERT_TRUE(Input({"move", "1", "0"}));
  EXPECT_TRUE(StaysUp()) << "a 1 px nudge ended it";
  ASSERT_TRUE(Input({"move", "3", "0"}));
  EXPECT_TRUE(StaysUp()) << "a 3 px move ended it";
  ASSERT_TRUE(Input({"move", std::to_string(test::kJustOver), "0"}));
  EXPECT_EQ(saver_->WaitForExit(kExitBound), 0) << "a move over the distance did not end it";
}

// A move as a hand makes it, in steps, at once after the start: it ends the saver too.
TEST_P(MutterSaverTest, AMoveInStepsEndsIt) {
  ASSERT_TRUE(StartSaver());
  const std::string step = std::to_string(test::kJustWithin);
  ASSERT_TRUE(Input({"move", step, "0", step, "0", step, "0", step, "0"}));
  EXPECT_EQ(saver_->WaitForExit(kExitBound), 0) << "the move did not end it";
}

INSTANTIATE_TEST_SUITE_P(XWayland, MutterSaverTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WithX11" : "WaylandOnly"; });

}  // namespace
}  // namespace e2e
