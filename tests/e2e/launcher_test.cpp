// The saver as the programs that start it on X leave it: started on the server's own
// screen-saver event, as xss-lock starts it; by xautolock, which leaves its standard output and
// error closed; by xsecurelock, in its window; and while another client still holds the keyboard
// and the pointer.

#include "tests/e2e/xvfb_fixture.h"
#include "tests/support/process_wakeups.h"

#include <X11/extensions/scrnsaver.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr milliseconds kExitBound = 10s;

class LauncherTest : public XvfbTest {
 protected:
  bool CoversScreen(Window window) {
    Geometry g = RootGeometry(window);
    return Attributes(window).override_redirect && g.x == 0 && g.y == 0 &&
           g.width == kScreenWidth && g.height == kScreenHeight;
  }

  // The saver's window covering the screen, whoever started it, and the process it names.
  std::pair<Window, pid_t> WaitForSaver(milliseconds bound) {
    Window found = None;
    WaitUntil(
        [&] {
          std::vector<Window> windows = FindWindows([&](Window w) {
            return Attributes(w).map_state == IsViewable && CoversScreen(w) &&
                   !LongProperty(w, "_NET_WM_PID").empty();
          });
          if (!windows.empty()) found = windows.front();
          return found != None;
        },
        bound);
    if (found == None) return {None, -1};
    return {found, static_cast<pid_t>(LongProperty(found, "_NET_WM_PID").front())};
  }

  // Where a process's standard descriptors lead.
  static std::array<std::string, 3> StandardDescriptors(pid_t pid) {
    std::array<std::string, 3> targets;
    for (int fd = 0; fd < 3; ++fd) {
      std::error_code error;
      fs::path target = fs::read_symlink(
          fs::path("/proc") / std::to_string(pid) / "fd" / std::to_string(fd), error);
      targets[static_cast<std::size_t>(fd)] = error ? "(closed)" : target.string();
    }
    return targets;
  }

  // The parent of a process; 0 when it is gone.
  static pid_t ParentOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // "pid (name) state ppid ...", the name in brackets as it may hold spaces.
    const std::size_t end = line.rfind(')');
    if (end == std::string::npos) return 0;
    std::istringstream rest(line.substr(end + 1));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent;
  }

  // A running process of the program under test that `ancestor` started, directly or not, with
  // its arguments; -1 when there is none.
  static std::pair<pid_t, std::string> TrelvoUnder(pid_t ancestor) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      const pid_t pid = std::stoi(name);
      std::error_code ignored;
      if (fs::read_symlink(entry.path() / "exe", ignored) != fs::path(TRELVO_EXECUTABLE) ||
          Ended(pid))
        continue;
      pid_t up = ParentOf(pid);
      for (int level = 0; level < 8 && up > 1 && up != ancestor; ++level)
        up = ParentOf(up);
      if (up != ancestor) continue;
      std::ifstream file(entry.path() / "cmdline");
      std::string arguments((std::istreambuf_iterator<char>(file)), {});
      std::replace(arguments.begin(), arguments.end(), '\0', ' ');
      return {pid, arguments};
    }
    return {-1, {}};
  }

  // Gone, or a zombie its parent has not reaped yet.
  static bool Ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    return line.empty() || line.find(") Z ") != std::string::npos;
  }
};

// The tests' own launcher, as xss-lock works: it asks the server for its screen-saver events and
// starts the saver when the server's screen saver turns on.
TEST_F(LauncherTest, StartedOnTheServersScreenSaverEventAMoveOrAKeyEndsIt) {
  int eventBase = 0;
  int errorBase = 0;
  ASSERT_TRUE(XScreenSaverQueryExtension(X(), &eventBase, &errorBase));
  XScreenSaverSelectInput(X(), Root(), ScreenSaverNotifyMask);
  XSetScreenSaver(X(), 1, 0, PreferBlanking, AllowExposures);  // as `xset s 1`
  XSync(X(), False);
  auto waitForScreenSaverOn = [&] {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
      while (XPending(X()) > 0) {
        XEvent event;
        XNextEvent(X(), &event);
        if (event.type == eventBase + ScreenSaverNotify &&
            reinterpret_cast<XScreenSaverNotifyEvent&>(event).state == ScreenSaverOn)
          return true;
      }
      pollfd ready{ConnectionNumber(X()), POLLIN, 0};
      poll(&ready, 1, 100);
    }
    return false;
  };
  const std::vector<std::string> ends[] = {{"mousemove", "700", "500"}, {"key", "a"}};
  for (const std::vector<std::string>& input : ends) {
    SCOPED_TRACE(input.front());
    ASSERT_TRUE(XdoTool({"mousemove", "512", "384"}));
    ASSERT_TRUE(waitForScreenSaverOn()) << "the server's screen saver did not turn on";
    Child& saver = StartTrelvo({"/S"});
    ASSERT_NE(WaitForWindow(saver.Pid(), [&](Window w) { return CoversScreen(w); }), None);
    EXPECT_TRUE(StillDrawing());
    ASSERT_TRUE(XdoTool(input));
    EXPECT_EQ(saver.WaitForExit(kExitBound), 0);
  }
  XSetScreenSaver(X(), 0, 0, PreferBlanking, AllowExposures);
  XSync(X(), False);
}

// xautolock starts its locker with standard output and error closed, here at once on -locknow.
TEST_F(LauncherTest, StartedByXautolockItRunsOnTheDisplayAndAKeyEndsIt) {
  StartOther({"xautolock", "-time", "10", "-locker", std::string(TRELVO_EXECUTABLE) + " /S"},
             "xautolock");
  // -locknow fails until the daemon has put up its mark on the root window, and may come before
  // the daemon listens for it: it is asked again until the saver shows.
  std::pair<Window, pid_t> saver{None, -1};
  ASSERT_TRUE(WaitUntil(
      [&] {
        Child& now = StartOther({"xautolock", "-locknow"}, "locknow");
        if (now.WaitForExit(kExitBound) != 0) return false;
        saver = WaitForSaver(3s);
        return saver.first != None;
      },
      20s))
      << "xautolock started no saver";
  const pid_t pid = saver.second;
  for (const std::string& target : StandardDescriptors(pid))
    EXPECT_EQ(target, "/dev/null") << "the X connection or a closed descriptor";
  EXPECT_TRUE(StillDrawing());
  ASSERT_TRUE(Key("a"));
  EXPECT_TRUE(WaitUntil([&] { return Ended(pid); }, kExitBound));
}

// xsecurelock runs the saver it is given with -root in a window of its own, which it keeps on
// top with its password prompt; the saver draws there until xsecurelock stops it.
TEST_F(LauncherTest, UnderXsecurelockItDrawsInTheLockersWindowUntilTheLockerEnds) {
  Child& locker = StartOther(
      {"env", std::string("XSECURELOCK_SAVER=") + TRELVO_EXECUTABLE, "xsecurelock"}, "xsecurelock");
  std::pair<pid_t, std::string> saver;
  // Its arguments too: for a moment of its exec a process runs the program but has none yet.
  ASSERT_TRUE(WaitUntil([&] {
    saver = TrelvoUnder(locker.Pid());
    return saver.first > 0 && !saver.second.empty();
  })) << "xsecurelock started no saver";
  EXPECT_EQ(saver.second, std::string(TRELVO_EXECUTABLE) + " -root ");
  EXPECT_TRUE(StillDrawing());
  ASSERT_EQ(kill(locker.Pid(), SIGTERM), 0);
  EXPECT_TRUE(WaitUntil([&] { return Ended(saver.first); }, kExitBound))
      << "the saver outlived the locker";
}

// Started with every standard descriptor closed while another client holds the keyboard and the
// pointer until past the second after which the saver tells of it: the saver says so on its
// standard error, which then must not be its X connection, and takes both once they are free, so
// the key that ends it goes to it and not to the other client's window.
TEST_F(LauncherTest, WithItsDescriptorsClosedItTakesTheGrabsAnotherClientLetsGoOfLate) {
  Display* other = XOpenDisplay(DisplayName().c_str());
  ASSERT_NE(other, nullptr);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.event_mask = KeyPressMask;
  Window theirs =
      XCreateWindow(other, DefaultRootWindow(other), 0, 0, 100, 100, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
  XMapRaised(other, theirs);
  XSync(other, False);
  ASSERT_EQ(XGrabKeyboard(other, theirs, False, GrabModeAsync, GrabModeAsync, CurrentTime),
            GrabSuccess);
  ASSERT_EQ(XGrabPointer(other, theirs, False, PointerMotionMask, GrabModeAsync, GrabModeAsync,
                         None, None, CurrentTime),
            GrabSuccess);
  XSync(other, False);

  Child& saver = StartOther(
      {"sh", "-c", "exec \"$0\" /S <&- >&- 2>&-", std::string(TRELVO_EXECUTABLE)}, "closed");
  ASSERT_NE(WaitForWindow(saver.Pid(), [&](Window w) { return CoversScreen(w); }), None);
  for (const std::string& target : StandardDescriptors(saver.Pid()))
    EXPECT_EQ(target, "/dev/null");
  // Held until the saver has tried for the grabs again more than a second after its first try,
  // when it tells of them: that try came before its window showed, the next ones come every
  // 50 ms by its clock (which is ours), and a whole turn of its loop started past the second
  // (three of its sleeps later) makes one.
  std::this_thread::sleep_until(std::chrono::steady_clock::now() + 1100ms);
  const long wakeups = testing_support::Wakeups(saver.Pid());
  ASSERT_TRUE(WaitUntil([&] { return testing_support::Wakeups(saver.Pid()) >= wakeups + 3; }))
      << "the saver does not run";
  ASSERT_TRUE(saver.Running()) << "it ended on its own";
  XUngrabKeyboard(other, CurrentTime);
  XUngrabPointer(other, CurrentTime);
  XSync(other, False);

  EXPECT_TRUE(WaitUntil([&] { return !TestCanGrabKeyboard() && !TestCanGrabPointer(); }))
      << "the saver did not take the keyboard and the pointer once they were free";
  EXPECT_TRUE(StillDrawing()) << "its connection was spoilt";
  ASSERT_TRUE(Key("a"));
  EXPECT_EQ(saver.WaitForExit(kExitBound), 0);
  XSync(other, False);
  XEvent event;
  EXPECT_FALSE(XCheckTypedWindowEvent(other, theirs, KeyPress, &event))
      << "the key went to the other client's window";
  XCloseDisplay(other);
}

}  // namespace
}  // namespace e2e
