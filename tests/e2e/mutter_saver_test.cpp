// The program natively on a headless mutter 43, GNOME's compositor, which has no layer shell
// and animates a window as it opens; with and without its XWayland (then DISPLAY is set too, as
// in a GNOME session, and the saver is still the compositor's own client). Input comes through
// mutter's remote-desktop interface.

#include <algorithm>
#include <regex>
#include <set>
#include <thread>

#include "tests/e2e/mutter_fixture.h"
#include "tests/e2e/settings_dialog_layout.h"
#include "tests/support/dismissal_moves.h"
#include "tests/support/file_bytes.h"

namespace e2e {
namespace {

constexpr milliseconds kCoverBound = 15s;
constexpr milliseconds kExitBound = 10s;
constexpr milliseconds kObservation = 600ms;
// What the program says, once, as it takes fullscreen toplevels for its saver.
constexpr char kFallbackNote[] = "offers no layer shell: the saver shows as a fullscreen window";
constexpr std::uint32_t kKeysymA = 0x61;
constexpr std::uint32_t kKeysymEscape = 0xff1b;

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
  // Steps each within the distance add up past it. The saver counts from where the pointer was
  // when it first moved over its windows, so it ends a few steps after that, however many of the
  // first steps mutter delivered before its windows had the pointer (on a loaded machine, some).
  const std::string step = std::to_string(test::kJustWithin);
  for (int sent = 0; sent < 40 && saver_->Running(); ++sent)
    ASSERT_TRUE(Input({"move", step, "0"}));
  EXPECT_EQ(saver_->WaitForExit(kExitBound), 0) << "the move did not end it";
}

INSTANTIATE_TEST_SUITE_P(XWayland, MutterSaverTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WithX11" : "WaylandOnly"; });

// The dialog on a GNOME session, DISPLAY set: mutter's own client, not XWayland's, on a monitor
// at scale 2 (2048 x 1536, 1024 x 768 in units); mutter draws no title bars of its own.
class MutterDialogTest : public MutterTest {
 protected:
  MutterDialogTest() {
    withX11_ = true;
    monitors_ = {"2048x1536"};
  }
  void SetUp() override {
    MutterTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(SetScale(2)) << LogOf("gdbus");
  }
  static constexpr int kScale = 2;

  // Starts the dialog, its protocol logged, and waits until mutter shows its window: the dialog
  // in device pixels and a caption above it. Its place in mutter's pixels.
  ::testing::AssertionResult StartDialog(Placed& placed) {
    // mutter's log keeps the windows of a dialog that went: only a new one counts.
    const std::map<std::string, Placed> before = ShownWindows();
    dialog_ = &Start({"env", "WAYLAND_DEBUG=1", InBase("trelvo").string()}, "protocol");
    const int width = kScale * SettingsDialog().clientWidth;
    const int height = kScale * SettingsDialog().clientHeight;
    bool shown = WaitUntil(
        [&] {
          for (const auto& [window, p] : ShownWindows()) {
            if (before.contains(window) || p.width != width || p.height <= height) continue;
            placed = p;
            return true;
          }
          return !dialog_->Running();
        },
        kCoverBound);
    if (!dialog_->Running())
      return ::testing::AssertionFailure()
             << "it ended with exit code " << dialog_->WaitForExit(0ms).value_or(-1);
    if (!shown) return ::testing::AssertionFailure() << "no window of " << width << " pixels";
    return ::testing::AssertionSuccess();
  }
  // mutter reports the pointer against a window as its opening animation draws it: the pointer
  // is moved over the dialog's client area, (20, 20) of it, until mutter reports it there, on
  // the window as it finally stands.
  bool Settled(const Placed& placed) {
    const int x = placed.left / kScale + 20;
    const int y = (placed.top + placed.height) / kScale - SettingsDialog().clientHeight + 20;
    static const std::regex at(R"(wl_pointer@\d+\.(?:enter|motion)\([^)]*?([\d.]+), ([\d.]+)\))");
    return WaitUntil(
        [&] {
          if (!Input({"to", std::to_string(x), std::to_string(y)})) return false;
          const std::string protocol = testing_support::ReadBytes(InBase("protocol.log"));
          std::smatch last;
          for (std::sregex_iterator it(protocol.begin(), protocol.end(), at), end; it != end; ++it)
            last = *it;
          return !last.empty() && std::stod(last[1]) == 20 && std::stod(last[2]) == 20;
        },
        kCoverBound);
  }
  Child* dialog_ = nullptr;
};

TEST_F(MutterDialogTest, DrawnInDevicePixelsWithACaptionThatMovesAndClosesIt) {
  Placed placed{};
  ASSERT_TRUE(StartDialog(placed));
  const std::string protocol = testing_support::ReadBytes(InBase("protocol.log"));
  EXPECT_EQ(protocol.find("wl_display@1.error"), std::string::npos) << protocol;
  const int width = SettingsDialog().clientWidth;
  const int height = SettingsDialog().clientHeight;
  const int captionPixels = placed.height - kScale * height;
  // Its buffers in the monitor's pixels, shown at the design's size in units: nothing to scale.
  auto buffer = [](int w, int h) {
    return ", " + std::to_string(w) + ", " + std::to_string(h) + ", " + std::to_string(4 * w) +
           ", ";
  };
  EXPECT_NE(protocol.find(buffer(kScale * width, kScale * height)), std::string::npos)
      << "no buffer of the dialog in device pixels";
  EXPECT_NE(protocol.find(buffer(kScale * width, captionPixels)), std::string::npos)
      << "no caption of " << captionPixels << " pixels";
  EXPECT_NE(protocol.find("set_destination(" + std::to_string(width) + ", " +
                          std::to_string(height) + ")"),
            std::string::npos);
  EXPECT_NE(protocol.find("set_title(\"Trelvo Settings\")"), std::string::npos);

  ASSERT_TRUE(Settled(placed)) << "mutter never reported the pointer where it is";
  // Dragged by its caption, 5 units in from its left end: the window goes with the pointer.
  const int left = placed.left / kScale;
  const int top = placed.top / kScale;
  const int caption = captionPixels / kScale;
  ASSERT_TRUE(
      Input({"drag", std::to_string(left + 5), std::to_string(top + caption / 2), "100", "80"}));
  ASSERT_TRUE(WaitUntil([&] {
    for (const auto& [window, p] : ShownWindows())
      if (p.width == placed.width && p.left == placed.left + kScale * 100 &&
          p.top == placed.top + kScale * 80)
        return true;
    return false;
  })) << "the caption did not move it";
  // Its close box, at the caption's right end, closes it, as Cancel does.
  ASSERT_TRUE(Input({"click", std::to_string(left + 100 + width - caption / 2),
                     std::to_string(top + 80 + caption / 2)}));
  EXPECT_EQ(dialog_->WaitForExit(kExitBound), 0) << "the close box did not close it";

  ASSERT_TRUE(StartDialog(placed)) << "again";
  ASSERT_TRUE(Settled(placed));
  ASSERT_TRUE(Input({"key", std::to_string(kKeysymEscape)}));
  EXPECT_EQ(dialog_->WaitForExit(kExitBound), 0) << "Esc did not close it";
}

}  // namespace
}  // namespace e2e
