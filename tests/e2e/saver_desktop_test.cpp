// The saver on a desktop that does not hold still: a pointer that wobbles at start, other
// clients' windows, a screen that grows, a client that hides or destroys the saver's window, a
// server that stops reading, and a runtime folder that cannot hold the lock.

#include "tests/e2e/xvfb_fixture.h"

#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace e2e {
namespace {

constexpr milliseconds kExitBound = 10s;

class SaverDesktopTest : public XvfbTest {
 protected:
  // Starts the saver and waits for its window to cover the screen of the given size.
  Window StartSaver(int width = kScreenWidth, int height = kScreenHeight,
                    const std::vector<std::string>& env = {}) {
    saver_ = &StartTrelvo({"/S"}, env);
    return WaitForWindow(saver_->Pid(),
                         [&](Window window) { return Covers(window, width, height); });
  }
  bool Covers(Window window, int width, int height) {
    Geometry g = RootGeometry(window);
    return g.x == 0 && g.y == 0 && g.width == width && g.height == height;
  }

  Window CreateCover(int x, int y, int width, int height, bool overrideRedirect) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = overrideRedirect;
    attributes.background_pixel = 0xFFFFFF;
    Window cover = XCreateWindow(X(), Root(), x, y, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(X(), cover);
    XSync(X(), False);
    return cover;
  }

  Child* saver_ = nullptr;
};

TEST_F(SaverDesktopTest, WobbleOfAPixelOrTwoWhileStartingNeverEndsIt) {
  ASSERT_TRUE(XdoTool({"mousemove", "512", "384"}));
  // Continuous jitter from before the start until after it, a move every few hundred
  // microseconds: one xdotool call sends many.
  std::string wobble;
  for (int i = 0; i < 100; ++i)
    wobble += " mousemove 514 385 mousemove 512 384";
  StartOther({"sh", "-c", "while :; do xdotool" + wobble + "; done"}, "jitter");
  for (int run = 0; run < 8; ++run) {
    SCOPED_TRACE(run);
    ASSERT_NE(StartSaver(), None);
    EXPECT_TRUE(StillDrawing());
    EXPECT_TRUE(saver_->Running()) << "a wobble of a pixel or two ended it";
    kill(saver_->Pid(), SIGTERM);
    EXPECT_EQ(saver_->WaitForExit(kExitBound), 0);
  }
}

TEST_F(SaverDesktopTest, WindowsMappedLaterByOthersGoBelowIt) {
  Window saver = StartSaver();
  ASSERT_NE(saver, None);
  // A managed-looking window of another program, and a pop-up that no manager would touch.
  Child& message = StartOther({"xmessage", "-geometry", "+100+100", "hi"}, "xmessage");
  Window popup = CreateCover(600, 400, 200, 150, true);
  Window plain = CreateCover(300, 500, 200, 150, false);
  auto others = [&] {
    std::vector<Window> found{popup, plain};
    for (Window w : Stacking())
      if (w != saver && Attributes(w).map_state == IsViewable) found.push_back(w);
    return found;
  };
  ASSERT_TRUE(WaitUntil([&] {
    std::vector<Window> order = Stacking();
    return std::ranges::any_of(order, [&](Window w) {
      XClassHint hint{};
      bool isMessage =
          XGetClassHint(X(), w, &hint) && hint.res_name && std::string(hint.res_name) == "xmessage";
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
      return isMessage && Attributes(w).map_state == IsViewable;
    });
  })) << "xmessage did not show";
  EXPECT_TRUE(WaitUntil([&] { return IsAbove(saver, others()); })) << "the saver was not raised";
  // Nothing of theirs shows through: the covers' white is gone from the screen.
  Shot shot = ReadPixels(Root(), 600, 400, 200, 150);
  EXPECT_EQ(std::count(shot.pixels.begin(), shot.pixels.end(), 0xFFFFFFu), 0);
  // Raising itself again gets the same answer, without the saver spinning on it.
  XRaiseWindow(X(), popup);
  XSync(X(), False);
  EXPECT_TRUE(WaitUntil([&] { return IsAbove(saver, others()); }));
  EXPECT_TRUE(saver_->Running());
  message.Kill();
}

// The same under a window manager, which frames the other program's window and may raise it.
TEST_F(SaverDesktopTest, UnderAWindowManagerOtherWindowsGoBelowItToo) {
  Child& manager = StartOther({"twm"}, "twm");
  ASSERT_TRUE(WaitUntil(
      [&] {
        XWindowAttributes root = Attributes(Root());
        return (root.all_event_masks & SubstructureRedirectMask) != 0;
      },
      15s))
      << "twm did not take the screen";
  Window saver = StartSaver();
  ASSERT_NE(saver, None);
  Child& message = StartOther({"xmessage", "-geometry", "+100+100", "hi"}, "xmessage");
  CreateCover(600, 400, 200, 150, true);  // a pop-up no manager touches
  auto others = [&] {
    std::vector<Window> found;
    for (Window w : Stacking())
      if (w != saver && Attributes(w).map_state == IsViewable) found.push_back(w);
    return found;
  };
  ASSERT_TRUE(WaitUntil([&] { return others().size() >= 2; })) << "xmessage's frame did not show";
  EXPECT_TRUE(WaitUntil([&] { return IsAbove(saver, others()); }));
  EXPECT_TRUE(saver_->Running());
  message.Kill();
  manager.Kill();
}

// A client that raises its window whenever it is covered gets one answer at a time, a few a
// second, not a busy loop: the saver puts itself back on top at most every 100 ms, so ten
// answers take a second, and well over half a second however late the first was seen (a busy
// loop gives them in milliseconds).
TEST_F(SaverDesktopTest, ClientFightingForTheTopGetsNoBusyLoop) {
  Window saver = StartSaver();
  ASSERT_NE(saver, None);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.event_mask = VisibilityChangeMask;
  Window fighter = XCreateWindow(X(), Root(), 0, 0, 100, 100, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
  XMapRaised(X(), fighter);
  XSync(X(), False);
  using Clock = std::chrono::steady_clock;
  constexpr int kAnswers = 10;
  std::vector<Clock::time_point> covered;
  const Clock::time_point end = Clock::now() + 30s;
  while (covered.size() < kAnswers + 1 && Clock::now() < end) {
    while (XPending(X())) {
      XEvent event;
      XNextEvent(X(), &event);
      if (event.type == VisibilityNotify && event.xvisibility.state != VisibilityUnobscured) {
        covered.push_back(Clock::now());
        XRaiseWindow(X(), fighter);
        XFlush(X());
      }
    }
    pollfd ready{ConnectionNumber(X()), POLLIN, 0};
    poll(&ready, 1, 100);
  }
  ASSERT_EQ(covered.size(), kAnswers + 1u) << "the saver did not answer";
  const auto span = std::chrono::duration_cast<milliseconds>(covered.back() - covered.front());
  RecordProperty("span_ms", static_cast<int>(span.count()));
  EXPECT_GE(span, 600ms) << "the saver raised itself in a loop";
  EXPECT_TRUE(saver_->Running());
}

// Xvfb's screen cannot grow, so this one runs on the X server's dummy video driver, whose
// screen can.
class GrowingScreenTest : public SaverDesktopTest {
 protected:
  std::vector<std::string> ServerCommand(int displayFd) override {
    return DummyServerCommand(displayFd, "1280 1024");
  }
};

TEST_F(GrowingScreenTest, ScreenThatGrowsIsCoveredWhole) {
  ASSERT_TRUE(Xrandr({"--fb", "1024x768"}));
  Window saver = StartSaver(1024, 768);
  ASSERT_NE(saver, None);
  ASSERT_TRUE(Xrandr({"--fb", "1280x1024"}));
  EXPECT_TRUE(WaitUntil([&] { return Covers(saver, 1280, 1024); }))
      << RootGeometry(saver).width << "x" << RootGeometry(saver).height;
  // And it draws in the part that was added, in time: the walk uses the new size.
  ASSERT_TRUE(WaitUntil(
      [&] {
        Shot added = ReadPixels(Root(), 1024, 0, 256, 1024);
        return std::ranges::any_of(added.pixels, [](std::uint32_t p) { return p != 0; });
      },
      30s))
      << "no segment in the new part of the screen";
  EXPECT_TRUE(saver_->Running());
}

TEST_F(SaverDesktopTest, WindowUnmappedByAnotherClientComesBackWithItsGrabs) {
  Window saver = StartSaver();
  ASSERT_NE(saver, None);
  // The grabs may come a moment after the window shows, and asked for again if a test's own
  // grab was in the way.
  ASSERT_TRUE(WaitUntil([&] { return !TestCanGrabKeyboard(); })) << "the keyboard is never its";
  XUnmapWindow(X(), saver);
  XSync(X(), False);
  EXPECT_TRUE(WaitUntil([&] { return Attributes(saver).map_state == IsViewable; }));
  EXPECT_TRUE(WaitUntil([&] { return !TestCanGrabKeyboard(); })) << "the keyboard is its again";
  ASSERT_TRUE(XdoTool({"key", "a"}));
  EXPECT_EQ(saver_->WaitForExit(kExitBound), 0) << "and a key still ends it";
}

TEST_F(SaverDesktopTest, WindowDestroyedByAnotherClientEndsTheRunCleanly) {
  Window saver = StartSaver();
  ASSERT_NE(saver, None);
  XDestroyWindow(X(), saver);
  XSync(X(), False);
  EXPECT_EQ(saver_->WaitForExit(kExitBound), 0);
  EXPECT_TRUE(WaitUntil([&] { return TestCanGrabKeyboard(); })) << "everything given back";
}

// While the saver holds the keyboard, a focus moved anywhere (as window managers and XWayland
// move it) activates no other application: the saver goes on, and the focus comes back to it.
TEST_F(SaverDesktopTest, FocusMovedWhileItHoldsTheKeyboardLeavesItRunning) {
  ASSERT_TRUE(XdoTool({"mousemove", "512", "384"}));
  Window saver = StartSaver();
  ASSERT_NE(saver, None);
  ASSERT_TRUE(StillDrawing()) << "its own activation did not end it";
  Window theirs = CreateCover(100, 100, 50, 50, true);
  for (Window to : {Window(PointerRoot), Window(None), theirs}) {
    SCOPED_TRACE(to);
    XSetInputFocus(X(), to, RevertToPointerRoot, CurrentTime);
    XSync(X(), False);
    EXPECT_TRUE(WaitUntil([&] {
      Window focus = None;
      int revert = 0;
      XGetInputFocus(X(), &focus, &revert);
      return focus == saver;
    })) << "the focus did not come back";
    EXPECT_TRUE(StillDrawing());
    ASSERT_TRUE(saver_->Running());
  }
  ASSERT_TRUE(XdoTool({"key", "a"}));
  EXPECT_EQ(saver_->WaitForExit(kExitBound), 0) << "a key still ends it";
}

// Without the keyboard (another client holds it since before the saver came up), another
// application's window that takes the focus has the keys now: that ends the saver.
TEST_F(SaverDesktopTest, AnotherApplicationTakingTheFocusWithoutItsGrabEndsTheSaver) {
  ASSERT_TRUE(XdoTool({"mousemove", "512", "384"}));
  ASSERT_EQ(XGrabKeyboard(X(), Root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
            GrabSuccess);
  XSync(X(), False);
  ASSERT_NE(StartSaver(), None);
  ASSERT_TRUE(WaitUntil([&] {
    return LogOf("trelvo").find("holds the keyboard") != std::string::npos;
  })) << "the saver got the keyboard after all";
  ASSERT_TRUE(StillDrawing());
  Window theirs = CreateCover(100, 100, 50, 50, true);
  XSetInputFocus(X(), theirs, RevertToPointerRoot, CurrentTime);
  XSync(X(), False);
  EXPECT_EQ(saver_->WaitForExit(kExitBound), 0);
  XUngrabKeyboard(X(), CurrentTime);
  XSync(X(), False);
  const std::string log = LogOf("trelvo");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << "the missing keyboard is told of once";
}

// A server that stops reading: the saver blocks in a write or a round trip, yet a stop signal
// ends either mode in about a second with exit code 0.
TEST_F(SaverDesktopTest, StopSignalEndsEitherModeWhileTheServerIsStopped) {
  struct Case {
    const char* mode;
    int signal;
  };
  for (const Case& c : {Case{"/S", SIGTERM}, Case{"/C", SIGINT}, Case{"/S", SIGHUP}}) {
    SCOPED_TRACE(c.mode);
    Child& program = StartTrelvo({c.mode});
    ASSERT_NE(WaitForWindow(program.Pid(), [](Window) { return true; }), None);
    ASSERT_EQ(kill(ServerPid(), SIGSTOP), 0);
    kill(program.Pid(), c.signal);
    std::optional<int> code = program.WaitForExit(3s);
    kill(ServerPid(), SIGCONT);
    EXPECT_EQ(code, 0);
    if (!code) program.Kill();
  }
}

TEST_F(SaverDesktopTest, UnusableRuntimeFolderStillAllowsOneSaverOnly) {
  namespace fs = std::filesystem;
  const std::string display = DisplayName();
  struct Case {
    const char* what;
    std::string folder;
    std::function<void(const std::string&)> prepare;
  };
  const std::string base = TempDir() + "/unusable";
  const std::string name = "TRELVO-" + display + ".lock";
  const Case cases[] = {
      {"missing", base + "/none", [](const std::string&) {}},
      {"a file", base + "/file", [](const std::string& f) { std::ofstream(f) << "x"; }},
      {"lock path a folder", base + "/run",
       [&](const std::string& f) {
         fs::create_directories(f + "/" + name);
         chmod(f.c_str(), 0700);
       }},
      {"lock path a symlink", base + "/link",
       [&](const std::string& f) {
         fs::create_directories(f);
         chmod(f.c_str(), 0700);
         fs::create_symlink(base + "/elsewhere", f + "/" + name);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(base);
    fs::create_directories(base);
    c.prepare(c.folder);
    // The fallback folder is in TMPDIR: the test's own.
    const std::vector<std::string> env{"XDG_RUNTIME_DIR=" + c.folder, "TMPDIR=" + TempDir()};
    ASSERT_NE(StartSaver(kScreenWidth, kScreenHeight, env), None);
    EXPECT_TRUE(
        fs::is_regular_file(TempDir() + "/trelvo-" + std::to_string(getuid()) + "/" + name));
    Child* first = saver_;
    Child& second = StartTrelvo({"/S"}, env);
    EXPECT_EQ(second.WaitForExit(kExitBound), 0) << "the second ends at once";
    EXPECT_TRUE(first->Running()) << "and the first is undisturbed";
    kill(first->Pid(), SIGTERM);
    EXPECT_EQ(first->WaitForExit(kExitBound), 0);
  }
}

}  // namespace
}  // namespace e2e
