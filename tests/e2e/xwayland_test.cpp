// The saver as an X client of a headless sway's XWayland, which moves the X focus as the
// compositor's keyboard focus moves and knows the pointer only from the compositor.

#include <algorithm>
#include <functional>

#include "tests/e2e/sway_fixture.h"
#include "tests/support/file_bytes.h"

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
  // Just within the dismissal distance of where the pointer was, or of where its first motion
  // put it.
  const std::string x = std::to_string(test::kJustWithin);
  std::vector<std::string> wobble{"xdotool"};
  for (int i = 0; i < 5; ++i)
    wobble.insert(wobble.end(),
                  {"mousemove_relative", x, "2", "mousemove_relative", "--", "-" + x, "-2"});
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
  const std::string step = std::to_string(test::kJustWithin);
  struct Case {
    const char* what;
    std::vector<std::string> argv;
    bool wayland;
  };
  const Case cases[] = {
      {"a move in four steps just within the distance",
       {"xdotool", "mousemove_relative", step, "0", "sleep", "0.02", "mousemove_relative", step,
        "0", "sleep", "0.02", "mousemove_relative", step, "0", "sleep", "0.02",
        "mousemove_relative", step, "0"},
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

// Where only XWayland's display is named, the settings dialog runs on X, and so does its
// Preview: the walk covers both outputs (XWayland's root spans them), a move over the dismissal
// distance or a key through the compositor ends it, and the dialog is back with the keyboard.
TEST_F(XWaylandTest, PreviewFromTheDialogCoversBothOutputsAndGivesTheDialogBackItsKeys) {
  ASSERT_TRUE(Run({"swaymsg", "create_output"}, true));
  Child& settings = StartTrelvo({});
  Window dialog = WaitForWindow(settings, [](Window, const XWindowAttributes& a) {
    return a.width < kScreenWidth && a.height < kScreenHeight;
  });
  ASSERT_NE(dialog, None) << "no dialog on X";
  auto focused = [&] {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(X(), &focus, &revert);
    return focus == dialog;
  };
  // Covered: the desktop by the walk, and the dialog too, whose place turns mostly black.
  auto screenLooks = [&](bool covered) {
    std::optional<Shot> shot = Screen();
    if (!shot || shot->width < 2 * kScreenWidth) return false;
    Look look = LookAt(*shot, 0, shot->width);
    int x = 0;
    int y = 0;
    Window child = None;
    XWindowAttributes a{};
    if (!XTranslateCoordinates(X(), dialog, DefaultRootWindow(X()), 0, 0, &x, &y, &child) ||
        !XGetWindowAttributes(X(), dialog, &a))
      return false;
    int black = 0;
    for (int row = std::max(y, 0); row < std::min(y + a.height, shot->height); ++row)
      for (int column = std::max(x, 0); column < std::min(x + a.width, shot->width); ++column)
        black += shot->At(column, row) == 0;
    bool dialogCovered = black > a.width * a.height / 2;
    return covered ? look.background == 0 && look.drawn > 0 && dialogCovered
                   : look.background > 0 && !dialogCovered;
  };
  ASSERT_TRUE(WaitUntil(focused)) << "the dialog did not get the keyboard";
  ASSERT_TRUE(WaitUntil([&] { return screenLooks(false); })) << "the dialog is not to be seen";
  // Keys through the compositor, as a keyboard types them: they reach XWayland only where the
  // compositor gave one of its surfaces the keyboard.
  auto type = [&](std::vector<std::string> keys) {
    std::vector<std::string> argv{"wtype", "-s", "100"};
    for (std::string& key : keys)
      argv.insert(argv.end(), {"-k", std::move(key)});
    return Run(argv, true);
  };
  struct Case {
    const char* what;
    std::function<bool()> end;
  };
  const Case cases[] = {
      {"a stepped move of the compositor's pointer", [&] { return MoveInSteps(); }},
      {"a key", [&] { return type({"a"}); }},
  };
  // Preview is the fourth control in the tab order, after the speed, OK and Cancel; the focus
  // is back on it after a preview.
  std::vector<std::string> toPreview{"Tab", "Tab", "Tab", "space"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(type(toPreview));
    toPreview = {"space"};
    ASSERT_TRUE(WaitUntil([&] { return !settings.Running() || screenLooks(true); }, 10s))
        << "no preview covering both outputs";
    ASSERT_TRUE(settings.Running()) << "exit code " << settings.WaitForExit(0ms).value_or(-1);
    ASSERT_TRUE(c.end());
    ASSERT_TRUE(WaitUntil([&] { return !settings.Running() || screenLooks(false); }, 10s))
        << "the preview did not end";
    ASSERT_TRUE(settings.Running()) << "a preview's end is not the program's";
    ASSERT_TRUE(WaitUntil(focused)) << "the dialog did not get the keyboard back";
  }
  // From Preview on to the speed, one down from 10, and OK by Enter.
  ASSERT_TRUE(type({"Tab", "Down", "Return"}));
  ASSERT_EQ(settings.WaitForExit(kExitBound), 0);
  std::string file = testing_support::ReadBytes(InBase("config") / "Morvalen.INI");
  EXPECT_NE(file.find("Speed=9"), std::string::npos) << file;
}

}  // namespace
}  // namespace e2e
