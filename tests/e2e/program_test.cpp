// The real executable on the test's own X server: what each mode shows and what ends it.

#include "tests/e2e/settings_dialog_layout.h"
#include "tests/e2e/xvfb_fixture.h"
#include "tests/support/dismissal_moves.h"
#include "tests/support/file_bytes.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <fstream>
#include <sstream>

namespace e2e {
namespace {

constexpr milliseconds kExitBound = 10s;

using testing_support::MappedFiles;

class TrelvoProgramTest : public XvfbTest {
 protected:
  // Starts the saver with the pointer resting at the screen's centre and waits for its window
  // to cover the screen; by then it holds the keyboard and pointer.
  Window StartSaver() {
    EXPECT_TRUE(XdoTool(
        {"mousemove", std::to_string(kScreenWidth / 2), std::to_string(kScreenHeight / 2)}));
    saver_ = &StartTrelvo({"/S"});
    return WaitForWindow(saver_->Pid(), [&](Window window) {
      Geometry g = RootGeometry(window);
      return Attributes(window).override_redirect && g.x == 0 && g.y == 0 &&
             g.width == kScreenWidth && g.height == kScreenHeight;
    });
  }

  Shot Screen() { return ReadPixels(Root(), 0, 0, kScreenWidth, kScreenHeight); }

  bool PointerAt(int x, int y) {
    Window root = None;
    Window child = None;
    int rootX = 0;
    int rootY = 0;
    int winX = 0;
    int winY = 0;
    unsigned state = 0;
    return XQueryPointer(X(), Root(), &root, &child, &rootX, &rootY, &winX, &winY, &state) &&
           rootX == x && rootY == y;
  }

  Child* saver_ = nullptr;
};

TEST_F(TrelvoProgramTest, SaverCoversTheWholeScreenInBlack) {
  Window window = StartSaver();
  ASSERT_NE(window, None) << "no window covering the screen";
  EXPECT_EQ(StringProperty(window, "WM_CLASS"), std::string("trelvo\0TRELVO\0", 14));
  // The walk draws from its first tick on, thin lines over a black surface.
  Shot shot = Screen();
  ASSERT_EQ(shot.pixels.size(), std::size_t{kScreenWidth} * kScreenHeight);
  auto black = std::count(shot.pixels.begin(), shot.pixels.end(), 0u);
  EXPECT_GT(black, static_cast<long>(shot.pixels.size() * 3 / 4));
  EXPECT_TRUE(saver_->Running());
}

TEST_F(TrelvoProgramTest, SaverEndsOnAMoveOverTheDismissalDistanceOnly) {
  using test::kJustOver;
  using test::kJustWithin;
  constexpr int kX = kScreenWidth / 2;  // where StartSaver rests the pointer
  constexpr int kY = kScreenHeight / 2;
  struct Case {
    int x, y;
    bool ends;
  };
  const Case cases[] = {
      {kX + kJustWithin, kY - kJustWithin, false},  // a jolt of the desk
      {kX + kJustOver, kY, true},
      {kX, kY - kJustOver, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    ASSERT_NE(StartSaver(), None);
    ASSERT_TRUE(XdoTool({"mousemove", std::to_string(c.x), std::to_string(c.y)}));
    if (c.ends) {
      EXPECT_EQ(saver_->WaitForExit(kExitBound), 0);
      continue;
    }
    // Once the server has moved the pointer the saver has the motion in its socket. It reads
    // everything there before it draws again, and a motion that dismissed it would stop all
    // drawing: two more changes on screen show it went on.
    ASSERT_TRUE(WaitUntil([&] { return PointerAt(c.x, c.y); }));
    for (int change = 0; change < 2; ++change) {
      Shot before = Screen();
      ASSERT_TRUE(WaitUntil([&] { return Screen().pixels != before.pixels; })) << change;
    }
    EXPECT_TRUE(saver_->Running());
    ASSERT_TRUE(XdoTool({"key", "a"}));
    EXPECT_EQ(saver_->WaitForExit(kExitBound), 0) << "a key press ends it";
  }
}

// The saver draws no text, runs on X and shows no dialog: the font libraries, the Wayland ones and
// libdbus (the accessibility bridge's) stay out of it, at any scale (its dialog's labels scale
// unmeasured), and the dialog loads the font libraries when it first needs text.
TEST_F(TrelvoProgramTest, LibrariesAModeDoesNotUseAreNotLoaded) {
  for (int ppi : {96, 192}) {
    SCOPED_TRACE(testing::Message() << "Xft.dpi " << ppi);
    SetResources("Xft.dpi:\t" + std::to_string(ppi) + "\n");
    ASSERT_NE(StartSaver(), None);
    const std::string saverMaps = MappedFiles(saver_->Pid());
    ASSERT_NE(saverMaps.find("libX11.so"), std::string::npos);
    for (const char* library : {"libfreetype.so", "libfontconfig.so", "libwayland-client.so",
                                "libxkbcommon.so", "libdbus-1.so"})
      EXPECT_EQ(saverMaps.find(library), std::string::npos) << library << " in the saver";
    kill(saver_->Pid(), SIGTERM);
    EXPECT_EQ(saver_->WaitForExit(kExitBound), 0);
  }

  Child& settings = StartTrelvo({});
  ASSERT_NE(WaitForWindow(settings.Pid(), [](Window) { return true; }), None);
  // Loaded one after the other, as the first text needs them.
  std::string dialogMaps;
  EXPECT_TRUE(WaitUntil(
      [&] {
        dialogMaps = MappedFiles(settings.Pid());
        return dialogMaps.find("libfreetype.so") != std::string::npos &&
               dialogMaps.find("libfontconfig.so") != std::string::npos;
      },
      kExitBound))
      << "the dialog did not load the font libraries";
  EXPECT_EQ(dialogMaps.find("libwayland-client.so"), std::string::npos);
}

// A touch screen on X is the server's to turn into core pointer events for a client that does
// not ask for touches: the pointer goes to the touch point and the first button goes down and
// up there. Those end the saver as a move over the distance does. (Xvfb has no touch device to
// be given a real touch, so the events it would make are made here.)
TEST_F(TrelvoProgramTest, SaverEndsOnThePointerEventsTheServerMakesOfATouch) {
  ASSERT_NE(StartSaver(), None);
  ASSERT_TRUE(XdoTool({"mousemove", std::to_string(kScreenWidth / 4),
                       std::to_string(kScreenHeight / 4), "mousedown", "1", "mouseup", "1"}));
  EXPECT_EQ(saver_->WaitForExit(kExitBound), 0);
}

TEST_F(TrelvoProgramTest, SaverEndsOnAKeyPress) {
  ASSERT_NE(StartSaver(), None);
  ASSERT_TRUE(XdoTool({"key", "Escape"}));
  EXPECT_EQ(saver_->WaitForExit(kExitBound), 0);
}

// A screen larger than the memory the saver may have: 4096 x 2304 pixels are 36 MiB.
class LargeScreenTest : public XvfbTest {
 protected:
  std::vector<std::string> ServerCommand(int displayFd) override {
    std::vector<std::string> command = XvfbTest::ServerCommand(displayFd);
    command.back() = "4096x2304x24";
    return command;
  }
};

// The screen's pixels cannot be had: the saver ends as one without a window does, with the
// reason and status 1, never of a signal.
TEST_F(LargeScreenTest, SaverWhoseScreenDoesNotFitInItsMemoryEndsWithTheReason) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit in a small address space";
#else
  Child& saver = StartOther(
      {"prlimit", "--as=" + std::to_string(32 << 20), TRELVO_EXECUTABLE, "/S"}, "trelvo");
  EXPECT_EQ(saver.WaitForExit(kExitBound), 1);
  EXPECT_EQ(LogOf("trelvo"), "trelvo: Not enough memory for a window of 4096 x 2304 pixels\n");
#endif
}

TEST_F(TrelvoProgramTest, SaverEndsCleanlyWhenTheServerGoesAway) {
  ASSERT_NE(StartSaver(), None);
  KillServer();
  EXPECT_EQ(saver_->WaitForExit(kExitBound), 0);
}

// A write to a server that has just gone raises SIGPIPE; it must not end the run before the lost
// connection does. Sent by hand, the signal shows its disposition without a race.
TEST_F(TrelvoProgramTest, SigpipeLeavesEitherModeRunning) {
  ASSERT_NE(StartSaver(), None);
  ASSERT_EQ(kill(saver_->Pid(), SIGPIPE), 0);
  EXPECT_FALSE(saver_->WaitForExit(300ms).has_value()) << "the saver ended on SIGPIPE";
  kill(saver_->Pid(), SIGTERM);
  EXPECT_EQ(saver_->WaitForExit(kExitBound), 0);

  Child& settings = StartTrelvo({});
  ASSERT_NE(WaitForWindow(settings.Pid(), [](Window) { return true; }), None);
  ASSERT_EQ(kill(settings.Pid(), SIGPIPE), 0);
  EXPECT_FALSE(settings.WaitForExit(300ms).has_value()) << "the dialog ended on SIGPIPE";
  KillServer();
  EXPECT_EQ(settings.WaitForExit(kExitBound), 0);
}

TEST_F(TrelvoProgramTest, StoppingSignalEndsEitherModeCleanly) {
  ASSERT_NE(StartSaver(), None);
  kill(saver_->Pid(), SIGTERM);
  EXPECT_EQ(saver_->WaitForExit(kExitBound), 0);

  Child& settings = StartTrelvo({});
  ASSERT_NE(WaitForWindow(settings.Pid(), [](Window) { return true; }), None);
  kill(settings.Pid(), SIGINT);
  EXPECT_EQ(settings.WaitForExit(kExitBound), 0);
}

TEST_F(TrelvoProgramTest, SettingsShowsItsDialogCentredOnTheScreen) {
  Child& settings = StartTrelvo({});
  Window window = WaitForWindow(settings.Pid(), [&](Window w) {
    return StringProperty(w, "_NET_WM_NAME") == "Trelvo Settings";
  });
  ASSERT_NE(window, None);
  Geometry g = RootGeometry(window);
  const DialogLayout& dialog = SettingsDialog();
  EXPECT_EQ(g.width, dialog.clientWidth);
  EXPECT_EQ(g.height, dialog.clientHeight);
  EXPECT_EQ(g.x, (kScreenWidth - dialog.clientWidth) / 2);
  EXPECT_EQ(g.y, (kScreenHeight - dialog.clientHeight) / 2);
  EXPECT_FALSE(Attributes(window).override_redirect);
  EXPECT_EQ(StringProperty(window, "WM_NAME"), "Trelvo Settings");
  EXPECT_EQ(StringProperty(window, "WM_CLASS"), std::string("trelvo\0TRELVO\0", 14));
  std::vector<long> icon = LongProperty(window, "_NET_WM_ICON");
  ASSERT_EQ(icon.size(), 2u + 32 * 32) << "the program's 32 x 32 icon";
  EXPECT_EQ(icon[0], 32);

  // The close box of a window manager ends the program normally.
  SendDeleteWindow(window);
  EXPECT_EQ(settings.WaitForExit(kExitBound), 0);
}

}  // namespace
}  // namespace e2e
