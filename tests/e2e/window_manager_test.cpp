// The saver and the settings dialog under real window managers, which move the focus while the
// saver holds the keyboard: by the pointer (twm, i3), or to each new window (openbox, xfwm4).

#include "tests/e2e/window_manager.h"
#include "tests/support/dismissal_moves.h"

#include <algorithm>

namespace e2e {
namespace {

constexpr milliseconds kExitBound = 10s;

class WindowManagerTest : public ManagedDesktopTest {
 protected:
  // Starts the saver and waits for its window to cover the screen, or for it to end.
  Window StartSaver() {
    saver_ = &StartTrelvo({"/S"});
    Window found = None;
    WaitUntil([&] {
      for (Window w : WindowsOf(saver_->Pid())) {
        Geometry g = RootGeometry(w);
        if (Attributes(w).map_state == IsViewable && g.x == 0 && g.y == 0 &&
            g.width == kScreenWidth && g.height == kScreenHeight)
          found = w;
      }
      return found != None || !saver_->Running();
    });
    return found;
  }
  // Why no saver window showed, when it ended instead.
  std::string Ended() {
    if (saver_->Running()) return "";
    return " (it ended at once, exit code " +
           std::to_string(saver_->WaitForExit(0ms).value_or(-1)) + ")";
  }
  bool MovePointer(int x, int y) {
    return XdoTool({"mousemove", std::to_string(x), std::to_string(y)});
  }

  Child* saver_ = nullptr;
};

TEST_P(WindowManagerTest, SaverStaysUpOverAFocusedManagedWindowUntilAKey) {
  Window message = StartMessage("+100+100");
  ASSERT_NE(message, None) << "xmessage did not show";
  Geometry m = RootGeometry(message);
  ASSERT_TRUE(MovePointer(m.x + m.width / 2, m.y + m.height / 2));
  ASSERT_TRUE(WaitUntil([&] { return HasFocus(message); })) << "the manager did not focus it";
  Window saver = StartSaver();
  ASSERT_NE(saver, None) << "no saver window" << Ended();
  EXPECT_TRUE(StillDrawing());
  ASSERT_TRUE(saver_->Running()) << "it ended with the pointer resting over another window";
  EXPECT_TRUE(IsAbove(saver, MappedTopWindowsBut(saver)));
  ASSERT_TRUE(XdoTool({"key", "a"}));
  EXPECT_EQ(saver_->WaitForExit(kExitBound), 0);
}

TEST_P(WindowManagerTest, SaverStaysUpAndOnTopWhenAManagedWindowAppearsUntilAMove) {
  ASSERT_TRUE(MovePointer(kScreenWidth / 2, kScreenHeight / 2));
  Window saver = StartSaver();
  ASSERT_NE(saver, None) << "no saver window" << Ended();
  ASSERT_TRUE(StillDrawing());
  Window message = StartMessage("+100+100");
  ASSERT_NE(message, None) << "xmessage did not show";
  EXPECT_TRUE(WaitUntil([&] { return IsAbove(saver, MappedTopWindowsBut(saver)); }))
      << "the saver is not on top again";
  EXPECT_TRUE(StillDrawing());
  ASSERT_TRUE(saver_->Running()) << "a new window of another program ended it";
  ASSERT_TRUE(MovePointer(kScreenWidth / 2 + test::kJustOver, kScreenHeight / 2));
  EXPECT_EQ(saver_->WaitForExit(kExitBound), 0) << "a move just over the distance ends it";
}

// Preview, opened by a click or from the keyboard, covers the screen until input hides it, and
// the dialog then has the keyboard again. The pointer stays over the dialog, where a manager
// whose focus follows it would give the dialog the keyboard.
TEST_P(WindowManagerTest, PreviewShowsTheSaverUntilInputHidesIt) {
  struct Case {
    const char* open;  // keys, or nothing for a click
    bool byKey;        // ended by a key, else by a move
  };
  const Case cases[] = {
      {nullptr, false}, {"Tab Tab Tab space", true}, {"Tab Tab Tab Return", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open ? c.open : "click");
    ASSERT_TRUE(MovePointer(kScreenWidth / 2, kScreenHeight / 2));
    Window dialog = StartDialog();
    ASSERT_NE(dialog, None) << "no dialog";
    ASSERT_TRUE(WaitForFocus(dialog));
    // The root's map notices tell a preview that never came from one hidden at once.
    XSelectInput(X(), Root(), SubstructureNotifyMask);
    XSync(X(), True);
    ASSERT_TRUE(c.open ? Key(c.open) : ClickAt(SettingsDialog().preview));
    Window preview = WaitForPreview(3s);
    XSelectInput(X(), Root(), NoEventMask);
    bool mapped = false;
    std::vector<Window> ours = WindowsOf(settings_->Pid());
    for (XEvent event; XPending(X());) {
      XNextEvent(X(), &event);
      mapped = mapped || (event.type == MapNotify && event.xmap.window != dialog &&
                          std::ranges::find(ours, event.xmap.window) != ours.end());
    }
    ASSERT_NE(preview, None) << (mapped ? "the preview was hidden as soon as it showed"
                                        : "no preview");
    EXPECT_TRUE(StillDrawing());
    ASSERT_EQ(Attributes(preview).map_state, IsViewable) << "the preview went by itself";
    ASSERT_TRUE(c.byKey ? Key("a") : XdoTool({"mousemove_relative", "10", "0"}));
    EXPECT_TRUE(WaitUntil([&] { return Attributes(preview).map_state != IsViewable; }));
    ASSERT_TRUE(settings_->Running()) << "a preview's end is not the program's";
    ASSERT_TRUE(WaitForFocus(dialog)) << "the dialog lost the keyboard";
    ASSERT_TRUE(Key("Escape"));
    EXPECT_EQ(settings_->WaitForExit(kExitBound), 0);
    EXPECT_FALSE(ReadSettings()) << "nothing was saved";
  }
}

// The dialog has the keyboard when it appears, even away from the pointer under a manager whose
// focus follows it; OK clicked saves what was typed.
TEST_P(WindowManagerTest, DialogTakesTheKeyboardAndOkClickedSaves) {
  ASSERT_TRUE(MovePointer(kScreenWidth - 4, kScreenHeight - 4));
  Window dialog = StartDialog();
  ASSERT_NE(dialog, None) << "no dialog";
  ASSERT_TRUE(WaitForFocus(dialog));
  ASSERT_TRUE(Key("7"));
  ASSERT_TRUE(ClickAt(SettingsDialog().ok));
  EXPECT_EQ(settings_->WaitForExit(kExitBound), 0);
  std::optional<std::string> saved = ReadSettings();
  ASSERT_TRUE(saved) << "nothing was saved";
  EXPECT_NE(saved->find("Speed=7"), std::string::npos) << *saved;
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowManagerTest, ::testing::ValuesIn(WindowManagers()),
                         ManagerName);

}  // namespace
}  // namespace e2e
