// The program natively on a compositor without the layer shell: a headless weston 10. The
// saver's window is a fullscreen toplevel there. weston gives its clients no input without
// devices (it offers no seat at all) and has no virtual pointer or keyboard, so nothing here
// moves, clicks or types: the saver ends on a signal or with the compositor.

#include <signal.h>

#include <algorithm>
#include <set>

#include "tests/e2e/settings_dialog_layout.h"
#include "tests/e2e/weston_fixture.h"
#include "tests/support/process_wakeups.h"

namespace e2e {
namespace {

constexpr milliseconds kCoverBound = 10s;
constexpr milliseconds kExitBound = 10s;
constexpr milliseconds kObservation = 600ms;
constexpr char kSaverTitle[] = "ScrnFrm";
constexpr char kDialogTitle[] = "Trelvo Settings";
constexpr std::uint32_t kDialogFace = 0xC0C0C0;
// The dialog's own caption where the compositor draws none: its height at 96 pixels per inch,
// and its colour.
constexpr int kCaptionHeight = 22;
constexpr std::uint32_t kCaptionBar = 0x000080;
// What the program says, once, as it takes the fullscreen toplevel for its saver.
constexpr char kFallbackNote[] = "offers no layer shell: the saver shows as a fullscreen window";

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

class WestonSaverTest : public WestonTest {
 protected:
  // Starts the saver and waits until the whole screen shows it: none of the background left,
  // and the walk drawn in several colours.
  ::testing::AssertionResult StartSaver() {
    saver_ = &StartTrelvo({"/S"});
    return ScreenShows(
        *saver_, [this] { return Screen(); },
        [](const Shot& shot, std::string& seen) {
          int background = 0;
          std::set<std::uint32_t> colours;
          for (std::uint32_t pixel : shot.pixels) {
            if (pixel == kBackground)
              ++background;
            else if (pixel != 0)
              colours.insert(pixel);
          }
          seen = std::to_string(background) + " background pixels, " +
                 std::to_string(colours.size()) + " colours drawn";
          return background == 0 && colours.size() >= 4;
        },
        kCoverBound);
  }
  // Nothing of the program left: no process of its group, no window, the background back.
  ::testing::AssertionResult LeftNothing() {
    if (kill(-saver_->Pid(), 0) == 0)
      return ::testing::AssertionFailure() << "a process of it is still there";
    if (WindowPlace(kSaverTitle)) return ::testing::AssertionFailure() << "its window is there";
    bool clear = WaitUntil([&] {
      std::optional<Shot> shot = Screen();
      return shot && std::ranges::all_of(shot->pixels, [](auto p) { return p == kBackground; });
    });
    if (!clear) return ::testing::AssertionFailure() << "the background did not come back";
    return ::testing::AssertionSuccess();
  }

  Child* saver_ = nullptr;
};

// Fullscreen on the output at the output's size, drawing on, and said so once on stderr.
TEST_F(WestonSaverTest, TakesTheFullscreenToplevelAndKeepsDrawing) {
  ASSERT_TRUE(StartSaver());
  EXPECT_EQ(WindowPlace(kSaverTitle), (Placed{0, 0, kScreenWidth, kScreenHeight}));
  ASSERT_TRUE(KeepsDrawing(
      *saver_, [this] { return Screen(); }, kObservation, kCoverBound));
  EXPECT_EQ(Occurrences(LogOf("trelvo"), kFallbackNote), 1) << LogOf("trelvo");
}

TEST_F(WestonSaverTest, EndsWithZeroOnAStopOrTheCompositorsEnd) {
  ASSERT_TRUE(StartSaver());
  ASSERT_EQ(kill(saver_->Pid(), SIGTERM), 0);
  EXPECT_EQ(saver_->WaitForExit(kExitBound), 0) << "on SIGTERM";
  EXPECT_TRUE(LeftNothing()) << "after SIGTERM";

  ASSERT_TRUE(StartSaver()) << "again, after the first ended";
  StopCompositor();
  EXPECT_EQ(saver_->WaitForExit(kExitBound), 0) << "as the compositor ended";
  EXPECT_NE(kill(-saver_->Pid(), 0), 0) << "a process of it is still there";
}

// A weston that idles puts its output to sleep when no input has come for a while, as a
// display's power saving does: it shows nothing and sends no frame callbacks. The saver sleeps
// with it, without a wake-up of its own, and still ends on a stop.
class IdleWestonSaverTest : public WestonSaverTest {
 protected:
  IdleWestonSaverTest() { idleSeconds_ = 2; }
};

TEST_F(IdleWestonSaverTest, SleepsWhileTheOutputSleeps) {
  saver_ = &StartTrelvo({"/S"});
  EXPECT_TRUE(testing_support::SleepsThrough(saver_->Pid(), kObservation))
      << "it kept waking with the output asleep";
  ASSERT_EQ(kill(saver_->Pid(), SIGTERM), 0);
  EXPECT_EQ(saver_->WaitForExit(kExitBound), 0);
}

// With no X server beside the compositor, the settings dialog is a toplevel of its own, at its
// client size, showing its face; weston draws no title bars, so the dialog has its own above it:
// the bar's colour, the title's and the close box's white on it.
TEST_F(WestonSaverTest, TheDialogShowsAsAToplevel) {
  Child& dialog = StartTrelvo({});
  std::optional<Placed> placed;
  ASSERT_TRUE(WaitUntil(
      [&] {
        placed = WindowPlace(kDialogTitle);
        return placed || !dialog.Running();
      },
      kCoverBound));
  ASSERT_TRUE(dialog.Running()) << "it ended: " << LogOf("trelvo");
  ASSERT_TRUE(placed) << "no dialog";
  EXPECT_EQ(placed->right - placed->left, SettingsDialog().clientWidth);
  EXPECT_EQ(placed->bottom - placed->top, SettingsDialog().clientHeight);
  int face = 0;
  ASSERT_TRUE(WaitUntil([&] {
    std::optional<Shot> shot = Screen();
    if (!shot) return false;
    face = 0;
    for (int y = std::max(placed->top, 0); y < std::min(placed->bottom, shot->height); ++y)
      for (int x = std::max(placed->left, 0); x < std::min(placed->right, shot->width); ++x)
        face += shot->At(x, y) == kDialogFace;
    return face > SettingsDialog().clientWidth * SettingsDialog().clientHeight / 2;
  })) << face
      << " pixels of the dialog's face";
  int bar = 0;
  int white = 0;
  ASSERT_TRUE(WaitUntil([&] {
    std::optional<Shot> shot = Screen();
    if (!shot) return false;
    bar = 0;
    white = 0;
    for (int y = std::max(placed->top - kCaptionHeight, 0); y < placed->top; ++y) {
      for (int x = std::max(placed->left, 0); x < std::min(placed->right, shot->width); ++x) {
        bar += shot->At(x, y) == kCaptionBar;
        white += shot->At(x, y) == 0xFFFFFF;
      }
    }
    return bar > SettingsDialog().clientWidth * kCaptionHeight / 2 && white > 30;
  })) << bar
      << " pixels of the caption's colour, " << white << " white above the dialog";
  EXPECT_TRUE(dialog.Running());
}

}  // namespace
}  // namespace e2e
