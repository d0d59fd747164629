#include "tests/e2e/xvfb_fixture.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/file_bytes.h"
#include "tests/support/test_environment.h"

extern char** environ;

namespace e2e {

namespace {

constexpr milliseconds kServerStartBound = 20s;
constexpr milliseconds kServerStopBound = 5s;
// How long a child's group has to end when asked before it is killed.
constexpr milliseconds kEndBound = 5s;

// Protocol errors of the test's own requests (a window that went away) are part of what a
// test may provoke; Xlib's default would end the whole test run.
int RecordError(Display*, XErrorEvent*) {
  return 0;
}
void KeepRunning(Display*, void*) {}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings)
    pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::vector<std::string> InheritedEnvironment() {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry)
    env.emplace_back(*entry);
  return env;
}

using testing_support::ReadBytes;

}  // namespace

// ---- Child

std::unique_ptr<Child> Child::Start(const std::vector<std::string>& argv,
                                    const std::vector<std::string>& env, const std::string& logPath,
                                    int keepFd) {
  std::vector<std::string> args = argv;
  std::vector<std::string> environment = env;
  std::vector<char*> argp = Pointers(args);
  std::vector<char*> envp = Pointers(environment);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) return nullptr;
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    setpgid(0, 0);
    // A test run that dies takes its children along; terminated, a server removes its lock.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    int in = open("/dev/null", O_RDONLY);
    int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (in >= 0) dup2(in, 0);
    if (log >= 0) {
      dup2(log, 1);
      dup2(log, 2);
    }
    if (keepFd > 2) {
      if (keepFd > 3) syscall(SYS_close_range, 3u, static_cast<unsigned>(keepFd - 1), 0u);
      syscall(SYS_close_range, static_cast<unsigned>(keepFd + 1), ~0u, 0u);
      fcntl(keepFd, F_SETFD, 0);
    } else {
      syscall(SYS_close_range, 3u, ~0u, 0u);
    }
    execvpe(argp[0], argp.data(), envp.data());
    _exit(127);
  }
  setpgid(pid, pid);  // also here, so a kill right after the fork reaches the group
  return std::unique_ptr<Child>(new Child(pid));
}

bool Child::Reap(int options) {
  if (reaped_) return true;
  int status = 0;
  pid_t done;
  while ((done = waitpid(pid_, &status, options)) < 0 && errno == EINTR) {
  }
  if (done != pid_) return false;
  reaped_ = true;
  status_ = status;
  return true;
}

std::optional<int> Child::WaitForExit(milliseconds bound) {
  if (!reaped_) {
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd >= 0) {
      pollfd wait{pidfd, POLLIN, 0};
      auto end = std::chrono::steady_clock::now() + bound;
      int ready = 0;
      do {
        auto left =
            std::chrono::duration_cast<milliseconds>(end - std::chrono::steady_clock::now());
        ready = poll(&wait, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
      } while (ready < 0 && errno == EINTR);
      close(pidfd);
      if (ready == 1) Reap(0);
    } else {
      Reap(0);  // no pidfd: the kernel is too old for our bound, wait plainly
    }
  }
  if (!reaped_ || !WIFEXITED(status_)) return std::nullopt;
  return WEXITSTATUS(status_);
}

bool Child::Running() {
  return !Reap(WNOHANG);
}

namespace {

// The locks of X displays a process that has ended took, with their sockets. A compositor
// takes them for its XWayland under its own pid, and some (mutter) leave them behind even when
// they end as asked.
void RemoveXLocksOf(pid_t pid) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/tmp", ignored)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(".X") || !name.ends_with("-lock")) continue;
    if (std::atoi(ReadBytes(entry.path().string()).c_str()) != pid) continue;
    const std::string number = name.substr(2, name.size() - 2 - 5);
    std::filesystem::remove("/tmp/.X11-unix/X" + number, ignored);
    std::filesystem::remove(entry.path(), ignored);
  }
}

}  // namespace

void Child::Kill() {
  if (pid_ <= 0 || reaped_) return;
  kill(-pid_, SIGKILL);
  Reap(0);
  RemoveXLocksOf(pid_);
}

void Child::End() {
  if (pid_ <= 0 || reaped_) return;
  kill(-pid_, SIGCONT);  // a test may have stopped it
  kill(-pid_, SIGTERM);
  // The group is gone once none of it is left to signal: its other members end on their own
  // time, after the child.
  WaitForExit(kEndBound);
  if (reaped_) WaitUntil([&] { return kill(-pid_, 0) != 0; }, kEndBound);
  kill(-pid_, SIGKILL);
  Reap(0);
  RemoveXLocksOf(pid_);
}

// ---- XvfbTest

void XvfbTest::SetUp() {
  tempDir_ = testing_support::MakeTempFolder("trelvo-e2e-").string();
  ASSERT_FALSE(tempDir_.empty()) << std::strerror(errno);
  std::filesystem::create_directory(tempDir_ + "/runtime");
  std::filesystem::permissions(tempDir_ + "/runtime", std::filesystem::perms::owner_all);
  std::filesystem::create_directory(tempDir_ + "/config");
  XSetErrorHandler(RecordError);
  ASSERT_NO_FATAL_FAILURE(StartServer());
}

std::vector<std::string> XvfbTest::ServerCommand(int displayFd) {
  return {"Xvfb",      "-displayfd", std::to_string(displayFd),
          "-nolisten", "tcp",        "-noreset",
          "-screen",   "0",          "1024x768x24"};
}

std::vector<std::string> XvfbTest::DummyServerCommand(int displayFd,
                                                      const std::string& virtualSize) {
  std::string config = tempDir_ + "/dummy.conf";
  std::ofstream(config) << "Section \"Device\"\n Identifier \"d\"\n Driver \"dummy\"\n"
                           " VideoRam 65536\nEndSection\n"
                           "Section \"Monitor\"\n Identifier \"m\"\n HorizSync 5-1000\n"
                           " VertRefresh 5-200\nEndSection\n"
                           "Section \"Screen\"\n Identifier \"s\"\n Device \"d\"\n"
                           " Monitor \"m\"\n DefaultDepth 24\n SubSection \"Display\"\n"
                           "  Depth 24\n  Modes \"1024x768\"\n  Virtual "
                        << virtualSize << "\n EndSubSection\nEndSection\n";
  return {"Xorg",       "-config",
          config,       "-noreset",
          "-nolisten",  "tcp",
          "-logfile",   tempDir_ + "/xorg.log",
          "-displayfd", std::to_string(displayFd)};
}

std::vector<std::string> XvfbTest::ServerEnvironment() {
  return InheritedEnvironment();
}

void XvfbTest::StartServer() {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  server_ =
      Child::Start(ServerCommand(fds[1]), ServerEnvironment(), tempDir_ + "/xvfb.log", fds[1]);
  close(fds[1]);
  ASSERT_TRUE(server_) << "cannot start Xvfb";

  // The server writes its display number once it accepts connections.
  std::string number;
  auto end = std::chrono::steady_clock::now() + kServerStartBound;
  while (number.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{fds[0], POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[32];
    ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got <= 0) break;  // the server ended
    number.append(buffer, static_cast<std::size_t>(got));
  }
  close(fds[0]);
  ASSERT_NE(number.find('\n'), std::string::npos) << "Xvfb did not come up:\n"
                                                  << ReadBytes(tempDir_ + "/xvfb.log");
  displayName_ = ":" + number.substr(0, number.find('\n'));
  display_ = XOpenDisplay(displayName_.c_str());
  ASSERT_NE(display_, nullptr) << "cannot connect to " << displayName_;
  // The test outlives the server in the lost-connection tests.
  XSetIOErrorExitHandler(display_, KeepRunning, nullptr);
}

void XvfbTest::KillServer() {
  if (display_) XCloseDisplay(display_);
  display_ = nullptr;
  if (!server_) return;
  // A terminated server removes its lock and socket; one that will not go is killed.
  kill(-server_->Pid(), SIGCONT);  // a test may have stopped it
  kill(-server_->Pid(), SIGTERM);
  if (!server_->WaitForExit(kServerStopBound)) server_->Kill();
  server_.reset();
}

void XvfbTest::TearDown() {
  children_.clear();
  KillServer();
  XSetErrorHandler(nullptr);
  // Every child's output, the server's and the helpers' (twm, xmessage ...) as well.
  std::error_code ignored;
  if (HasFailure()) {
    for (const auto& entry : std::filesystem::directory_iterator(tempDir_, ignored)) {
      if (entry.path().extension() != ".log") continue;
      std::string text = ReadBytes(entry.path().string());
      if (!text.empty())
        std::fprintf(stderr, "---- %s\n%s", entry.path().filename().c_str(), text.c_str());
    }
  }
  if (!tempDir_.empty()) std::filesystem::remove_all(tempDir_, ignored);
}

std::string XvfbTest::LogOf(const std::string& name) const {
  return ReadBytes(tempDir_ + "/" + name + ".log");
}

std::vector<std::string> XvfbTest::ChildEnvironment() const {
  std::vector<std::string> env = InheritedEnvironment();
  // Without the desktop's compositor, if the tests run in one: on a Wayland session the program
  // would be its client, not the test's X server's.
  std::erase_if(env, [](const std::string& entry) {
    return entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=") ||
           entry.starts_with("XDG_RUNTIME_DIR=") || entry.starts_with("XDG_CONFIG_HOME=");
  });
  env.push_back("DISPLAY=" + displayName_);
  env.push_back("XDG_RUNTIME_DIR=" + tempDir_ + "/runtime");
  env.push_back("XDG_CONFIG_HOME=" + tempDir_ + "/config");
  return env;
}

bool XvfbTest::XdoTool(const std::vector<std::string>& args, milliseconds bound) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::unique_ptr<Child> tool = Child::Start(argv, ChildEnvironment(), tempDir_ + "/xdotool.log");
  return tool && tool->WaitForExit(bound) == 0;
}

bool XvfbTest::Xrandr(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"xrandr"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::unique_ptr<Child> tool = Child::Start(argv, ChildEnvironment(), tempDir_ + "/xrandr.log");
  return tool && tool->WaitForExit(10s) == 0;
}

bool XvfbTest::Key(const std::string& keys) {
  std::vector<std::string> args{"key", "--delay", "20"};
  std::istringstream names(keys);
  for (std::string name; names >> name;)
    args.push_back(name);
  return XdoTool(args);
}

Child& XvfbTest::StartTrelvo(const std::vector<std::string>& args,
                             const std::vector<std::string>& env) {
  std::vector<std::string> argv{TRELVO_EXECUTABLE};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> environment = ChildEnvironment();
  for (const std::string& entry : env) {
    std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(environment, [&](const std::string& e) { return e.starts_with(name); });
    environment.push_back(entry);
  }
  children_.push_back(Child::Start(argv, environment, tempDir_ + "/trelvo.log"));
  return *children_.back();
}

Child& XvfbTest::StartOther(const std::vector<std::string>& argv, const std::string& log) {
  children_.push_back(Child::Start(argv, ChildEnvironment(), tempDir_ + "/" + log + ".log"));
  return *children_.back();
}

pid_t XvfbTest::ServerPid() const {
  return server_ ? server_->Pid() : -1;
}

bool WaitUntil(const std::function<bool()>& condition, milliseconds bound) {
  auto end = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(5ms);  // polling the server, not standing in for a condition
  }
  return true;
}

namespace {

// A property's items in the format asked for (8 or 32 bits); empty when it is missing or other.
// Xlib hands 32-bit items out as longs.
template <typename Item>
std::vector<Item> PropertyItems(Display* display, Window window, Atom property, int wanted) {
  std::vector<Item> items;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1 << 20, False, AnyPropertyType, &type,
                         &format, &count, &after, &data) == Success &&
      data && format == wanted) {
    const Item* first = reinterpret_cast<const Item*>(data);
    items.assign(first, first + count);
  }
  if (data) XFree(data);
  return items;
}

}  // namespace

std::vector<long> XvfbTest::LongProperty(Window window, const char* name) {
  return PropertyItems<long>(display_, window, Intern(name), 32);
}

std::string XvfbTest::StringProperty(Window window, const char* name) {
  std::vector<char> bytes = PropertyItems<char>(display_, window, Intern(name), 8);
  return std::string(bytes.begin(), bytes.end());
}

std::vector<Window> XvfbTest::FindWindows(const std::function<bool(Window)>& match) {
  std::vector<Window> found;
  std::function<void(Window)> visit = [&](Window parent) {
    Window root = None;
    Window up = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, parent, &root, &up, &children, &count)) return;
    std::vector<Window> below(children, children + count);
    if (children) XFree(children);
    for (Window child : below) {
      if (match(child))
        found.push_back(child);
      else
        visit(child);
    }
  };
  visit(Root());
  return found;
}

std::vector<Window> XvfbTest::WindowsOf(pid_t pid) {
  return FindWindows([&](Window window) {
    std::vector<long> owner = LongProperty(window, "_NET_WM_PID");
    return owner.size() == 1 && owner[0] == pid;
  });
}

Window XvfbTest::WaitForWindow(pid_t pid, const std::function<bool(Window)>& accept,
                               milliseconds bound) {
  Window found = None;
  WaitUntil(
      [&] {
        for (Window window : WindowsOf(pid))
          if (Attributes(window).map_state == IsViewable && accept(window)) {
            found = window;
            return true;
          }
        return false;
      },
      bound);
  return found;
}

XWindowAttributes XvfbTest::Attributes(Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, window, &attributes)) attributes.map_state = IsUnmapped;
  return attributes;
}

XvfbTest::Geometry XvfbTest::RootGeometry(Window window) {
  XWindowAttributes attributes = Attributes(window);
  int x = 0;
  int y = 0;
  Window child = None;
  XTranslateCoordinates(display_, window, Root(), 0, 0, &x, &y, &child);
  return Geometry{x, y, attributes.width, attributes.height};
}

Shot XvfbTest::ReadPixels(Window window, int x, int y, int width, int height) {
  Shot shot;
  XImage* image = XGetImage(display_, window, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return shot;
  shot.width = width;
  shot.height = height;
  shot.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column)
      shot.pixels[static_cast<std::size_t>(row) * width + column] =
          static_cast<std::uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF);
  XDestroyImage(image);
  return shot;
}

bool XvfbTest::TestCanGrabKeyboard() {
  bool grabbed =
      XGrabKeyboard(X(), Root(), False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
  if (grabbed) XUngrabKeyboard(X(), CurrentTime);
  XSync(X(), False);
  return grabbed;
}

bool XvfbTest::TestCanGrabPointer() {
  bool grabbed = XGrabPointer(X(), Root(), False, PointerMotionMask, GrabModeAsync, GrabModeAsync,
                              None, None, CurrentTime) == GrabSuccess;
  if (grabbed) XUngrabPointer(X(), CurrentTime);
  XSync(X(), False);
  return grabbed;
}

bool XvfbTest::HasFocus(Window window) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  // Up from the focus to the root: a window manager may focus a window inside the one it framed.
  while (focus != None && focus != PointerRoot) {
    if (focus == window) return true;
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, focus, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (focus == root) return false;
    focus = parent;
  }
  return false;
}

std::vector<Window> XvfbTest::Stacking() {
  std::vector<Window> order;
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display_, Root(), &root, &parent, &children, &count))
    order.assign(children, children + count);
  if (children) XFree(children);
  return order;
}

bool XvfbTest::IsAbove(Window window, const std::vector<Window>& others) {
  std::vector<Window> order = Stacking();
  auto at = std::ranges::find(order, window);
  if (at == order.end()) return false;
  for (Window other : others)
    if (std::ranges::find(order, other) > at) return false;
  return true;
}

bool XvfbTest::StillDrawing() {
  for (int change = 0; change < 2; ++change) {
    Shot before = ReadPixels(Root(), 0, 0, 256, 256);
    if (!WaitUntil([&] { return ReadPixels(Root(), 0, 0, 256, 256).pixels != before.pixels; }))
      return false;
  }
  return true;
}

std::optional<milliseconds> XvfbTest::TimeForChanges(int changes, milliseconds bound) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + bound;
  std::vector<std::uint32_t> last = ReadPixels(Root(), 0, 0, kScreenWidth, kScreenHeight).pixels;
  std::optional<Clock::time_point> first;
  int seen = 0;
  while (Clock::now() < end) {
    std::vector<std::uint32_t> now = ReadPixels(Root(), 0, 0, kScreenWidth, kScreenHeight).pixels;
    if (now == last) continue;
    last = std::move(now);
    if (!first) {
      first = Clock::now();
    } else if (++seen == changes) {
      return std::chrono::duration_cast<milliseconds>(Clock::now() - *first);
    }
  }
  return std::nullopt;
}

void XvfbTest::SendDeleteWindow(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = Intern("WM_PROTOCOLS");
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(Intern("WM_DELETE_WINDOW"));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

void XvfbTest::SetResources(const std::string& text) {
  XChangeProperty(display_, Root(), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
  XSync(display_, False);
}

}  // namespace e2e
