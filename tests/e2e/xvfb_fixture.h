#pragma once

// Before Xlib, whose None macro would break GoogleTest's own None.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// A child process in a process group of its own: whatever it starts goes with it. Dropping it
// ends the group and reaps the child, so no test leaves a process behind.
class Child {
 public:
  // Starts `argv` with the environment `env`, its output appended to `logPath`. `keepFd` stays
  // open in the child (for Xvfb's -displayfd); every other descriptor of ours is closed.
  static std::unique_ptr<Child> Start(const std::vector<std::string>& argv,
                                      const std::vector<std::string>& env,
                                      const std::string& logPath, int keepFd = -1);
  ~Child() { End(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return pid_; }
  // The exit code once it has ended within `bound`; nothing if it is still running then (it
  // keeps running) or died of a signal.
  std::optional<int> WaitForExit(milliseconds bound);
  // Still running, without waiting.
  bool Running();
  // Kills the group at once.
  void Kill();
  // Asks the group to end, as a session's end does, so that servers and compositors remove
  // their locks and sockets; what is still there after a bound is killed.
  void End();

 private:
  explicit Child(pid_t pid) : pid_(pid) {}
  bool Reap(int options);
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

// Waits for the condition, for at most `bound`, polling; true once it holds.
bool WaitUntil(const std::function<bool()>& condition, milliseconds bound = 5s);

// Pixels read back from the screen, 0x00RRGGBB, rows top to bottom.
struct Shot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Every test gets a private X server (1024x768, 24 bits, no window manager) on a display
// number the server picks, a connection of the test's own to it, and private runtime and
// configuration folders for the program. TearDown stops every child it started and the
// server, also when the test failed.
class XvfbTest : public ::testing::Test {
 protected:
  static constexpr int kScreenWidth = 1024;
  static constexpr int kScreenHeight = 768;

  void SetUp() override;
  void TearDown() override;
  // The server to start, told to write its display number to `displayFd`: Xvfb unless a test
  // needs another.
  virtual std::vector<std::string> ServerCommand(int displayFd);
  // The X server on its dummy video driver, for a test that needs what Xvfb cannot do (a screen
  // that grows, outputs that xrandr can place): its screen shows 1024x768 at first, inside a
  // virtual one of `virtualSize` ("WIDTH HEIGHT").
  std::vector<std::string> DummyServerCommand(int displayFd, const std::string& virtualSize);
  // The server's environment: this process's unless a test's server needs more.
  virtual std::vector<std::string> ServerEnvironment();

  const std::string& DisplayName() const { return displayName_; }
  // The test's own connection; nullptr once the server is gone.
  Display* X() const { return display_; }
  Window Root() const { return DefaultRootWindow(display_); }
  // Puts `text` in the root window's resources (RESOURCE_MANAGER), as a desktop sets Xft.dpi.
  void SetResources(const std::string& text);
  // Stops the server now (the test's connection is closed first).
  void KillServer();

  // Runs xdotool with the arguments and waits for it; true when it succeeded.
  bool XdoTool(const std::vector<std::string>& args, milliseconds bound = 10s);
  // Runs xrandr with the arguments and waits for it; true when it succeeded.
  bool Xrandr(const std::vector<std::string>& args);
  // Keys one after the other, by their names separated by spaces.
  bool Key(const std::string& keys);
  // Starts the program under test on this server with the arguments; `env` entries (NAME=value)
  // take the place of the same names in the usual environment.
  Child& StartTrelvo(const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {});
  // Starts any program on this server, its output in the log of its name; it goes at TearDown.
  Child& StartOther(const std::vector<std::string>& argv, const std::string& log);
  // What a child has written so far, by the name of its log ("trelvo" for the program).
  std::string LogOf(const std::string& name) const;
  // The server's process, to stop and continue it as a hung server would.
  pid_t ServerPid() const;

  // Top-level windows of the process with this id, by _NET_WM_PID: children of the root, or of
  // a window manager's frames.
  std::vector<Window> WindowsOf(pid_t pid);
  // The windows of the tree for which `match` holds, not looking inside those.
  std::vector<Window> FindWindows(const std::function<bool(Window)>& match);
  // The first window of the process that is mapped and for which `accept` holds, waiting.
  Window WaitForWindow(pid_t pid, const std::function<bool(Window)>& accept,
                       milliseconds bound = 10s);

  // Reading back what the server shows.
  Shot ReadPixels(Window window, int x, int y, int width, int height);
  XWindowAttributes Attributes(Window window);
  // The window's client area in root coordinates.
  struct Geometry {
    int x, y, width, height;
  };
  Geometry RootGeometry(Window window);
  std::string StringProperty(Window window, const char* name);
  std::vector<long> LongProperty(Window window, const char* name);
  Atom Intern(const char* name) { return XInternAtom(display_, name, False); }
  // Whether the test's own connection could take the keyboard or the pointer now: false while
  // another client (the program under test) holds it. Given back at once.
  bool TestCanGrabKeyboard();
  bool TestCanGrabPointer();
  // Whether the keyboard focus is on the window or inside it.
  bool HasFocus(Window window);
  // The children of the root, bottom to top.
  std::vector<Window> Stacking();
  // Whether `window` lies above every one of `others` among the children of the root.
  bool IsAbove(Window window, const std::vector<Window>& others);
  // Two more changes on the screen's top-left corner, each within a bound: the saver still draws.
  bool StillDrawing();
  // The time from a change of the screen seen to the `changes`-th change after it: no less than
  // the time they took, but for how late the first one was seen. Nothing when they did not all
  // come within `bound`.
  std::optional<milliseconds> TimeForChanges(int changes, milliseconds bound);
  // A WM_DELETE_WINDOW request, as a window manager sends it for the close box.
  void SendDeleteWindow(Window window);

  // The environment a program under test gets; a fixture may add to it (Wine's prefix).
  virtual std::vector<std::string> ChildEnvironment() const;
  const std::string& TempDir() const { return tempDir_; }

 private:
  void StartServer();
  std::string tempDir_;
  std::string displayName_;
  std::unique_ptr<Child> server_;
  std::vector<std::unique_ptr<Child>> children_;
  Display* display_ = nullptr;
};

}  // namespace e2e
