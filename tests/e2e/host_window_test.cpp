// The real executable drawing in windows a host screen-saver program makes, on the test's own
// X server: by -window-id, by XSCREENSAVER_WINDOW with --root, and on the root itself.

#include "tests/e2e/xvfb_fixture.h"
#include "tests/support/process_wakeups.h"

#include <signal.h>

#include <fstream>
#include <set>
#include <sstream>

namespace e2e {
namespace {

constexpr milliseconds kExitBound = 10s;

class HostWindowTest : public XvfbTest {
 protected:
  // A window made as a host makes one for a saver: a plain black child of the root, the host
  // taking its buttons and keys for itself.
  Window MakeHostWindow(int x, int y, int width, int height) {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0;
    attributes.override_redirect = True;
    attributes.event_mask = ButtonPressMask | KeyPressMask | StructureNotifyMask;
    Window window =
        XCreateWindow(X(), Root(), x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWBackPixel | CWOverrideRedirect | CWEventMask, &attributes);
    XMapRaised(X(), window);
    XSync(X(), False);
    return window;
  }

  // The distinct colours drawn (not black) in a part of a window.
  std::set<std::uint32_t> Colours(Window window, int x, int y, int width, int height) {
    Shot shot = ReadPixels(window, x, y, width, height);
    std::set<std::uint32_t> colours(shot.pixels.begin(), shot.pixels.end());
    colours.erase(0);
    return colours;
  }
  bool Drawn(Window window, int x, int y, int width, int height) {
    return !Colours(window, x, y, width, height).empty();
  }

  std::string Log() const {
    std::ifstream in(TempDir() + "/trelvo.log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static std::string Hex(Window window) {
    std::ostringstream text;
    text << "0x" << std::hex << window;
    return text.str();
  }
};

TEST_F(HostWindowTest, DrawsInsideTheWindowOnlyFollowsItsSizeAndEndsOnSigterm) {
  Window host = MakeHostWindow(100, 100, 320, 240);
  Shot outsideBefore = ReadPixels(Root(), 0, 0, kScreenWidth, 100);
  Child& saver = StartTrelvo({"-window-id", std::to_string(host)});
  ASSERT_TRUE(WaitUntil([&] { return Colours(host, 0, 0, 320, 240).size() >= 2; }))
      << "no coloured segments in the host's window";
  EXPECT_TRUE(WindowsOf(saver.Pid()).empty()) << "a window of its own";
  EXPECT_EQ(ReadPixels(Root(), 0, 0, kScreenWidth, 100).pixels, outsideBefore.pixels)
      << "drawn outside the host's window";

  // The host makes its window larger: the walk goes on into the new part.
  XResizeWindow(X(), host, 600, 400);
  XSync(X(), False);
  EXPECT_TRUE(WaitUntil([&] { return Drawn(host, 330, 0, 270, 400); }))
      << "the walk kept to the old size";

  kill(saver.Pid(), SIGTERM);
  EXPECT_EQ(saver.WaitForExit(kExitBound), 0);
  XWindowAttributes attributes{};
  EXPECT_TRUE(XGetWindowAttributes(X(), host, &attributes)) << "the host's window went with it";
  EXPECT_EQ(attributes.map_state, IsViewable);
}

// A host that unmaps its window shows nothing of the saver there: it sleeps, without a wake-up
// of its own, until the host maps the window again, and then draws on in it.
TEST_F(HostWindowTest, SleepsWhileTheHostsWindowIsUnmappedAndDrawsWhenItIsBack) {
  Window host = MakeHostWindow(100, 100, 320, 240);
  Child& saver = StartTrelvo({"-window-id", std::to_string(host)});
  ASSERT_TRUE(WaitUntil([&] { return Drawn(host, 0, 0, 320, 240); }));
  XUnmapWindow(X(), host);
  XSync(X(), False);
  EXPECT_TRUE(testing_support::SleepsThrough(saver.Pid()))
      << "it kept waking with the host's window unmapped";
  XMapWindow(X(), host);
  XSync(X(), False);
  Shot before = ReadPixels(host, 0, 0, 320, 240);
  EXPECT_TRUE(WaitUntil([&] { return ReadPixels(host, 0, 0, 320, 240).pixels != before.pixels; }))
      << "it did not draw on when the window came back";
  kill(saver.Pid(), SIGTERM);
  EXPECT_EQ(saver.WaitForExit(kExitBound), 0);
}

TEST_F(HostWindowTest, RootOptionDrawsInTheWindowTheEnvironmentNamesAndEndsWithIt) {
  Window host = MakeHostWindow(50, 60, 300, 200);
  Child& saver = StartTrelvo({"--root"}, {"XSCREENSAVER_WINDOW=" + Hex(host)});
  ASSERT_TRUE(WaitUntil([&] { return Drawn(host, 0, 0, 300, 200); }));
  EXPECT_FALSE(Drawn(Root(), 400, 300, 600, 400)) << "drawn outside the host's window";
  XDestroyWindow(X(), host);
  XSync(X(), False);
  EXPECT_EQ(saver.WaitForExit(kExitBound), 0);
}

// A host runs one saver per monitor, and a preview beside them: each draws, none waits.
TEST_F(HostWindowTest, SeveralRunAtOnceOnTheRootAndInWindows) {
  Window small = MakeHostWindow(700, 500, 200, 150);
  Child& inWindow = StartTrelvo({"-window-id", Hex(small)});
  Child& onRoot = StartTrelvo({"-root"});
  EXPECT_TRUE(WaitUntil([&] { return Drawn(small, 0, 0, 200, 150); }));
  EXPECT_TRUE(WaitUntil([&] { return Drawn(Root(), 0, 0, 600, 400); }));
  EXPECT_TRUE(inWindow.Running());
  EXPECT_TRUE(onRoot.Running());

  // Paused and let go again by the host, it goes on drawing.
  kill(onRoot.Pid(), SIGSTOP);
  Shot paused = ReadPixels(Root(), 0, 0, 600, 400);
  kill(onRoot.Pid(), SIGCONT);
  EXPECT_TRUE(
      WaitUntil([&] { return ReadPixels(Root(), 0, 0, 600, 400).pixels != paused.pixels; }));

  kill(inWindow.Pid(), SIGTERM);
  kill(onRoot.Pid(), SIGTERM);
  EXPECT_EQ(inWindow.WaitForExit(kExitBound), 0);
  EXPECT_EQ(onRoot.WaitForExit(kExitBound), 0);
}

TEST_F(HostWindowTest, AWindowThatIsNotThereIsOneLineAndAFailure) {
  Window gone = MakeHostWindow(0, 0, 10, 10);
  XDestroyWindow(X(), gone);
  XSync(X(), False);
  Child& saver = StartTrelvo({"--window-id", Hex(gone)});
  std::optional<int> code = saver.WaitForExit(kExitBound);
  ASSERT_TRUE(code.has_value());
  EXPECT_NE(*code, 0);
  std::string log = Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("no window " + Hex(gone)), std::string::npos) << log;
}

}  // namespace
}  // namespace e2e
