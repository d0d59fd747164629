#include "tests/e2e/sway_fixture.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/support/file_bytes.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

constexpr milliseconds kSwayStartBound = 15s;
constexpr milliseconds kShotBound = 5s;

using testing_support::ReadBytes;

}  // namespace

void SwayTest::SetUp() {
  ASSERT_TRUE(session_.Open("sway"));
  const fs::path& base = session_.Base();
  // The tests' own pointer, copied too: the unprivileged user may not enter the build.
  fs::copy_file(TRELVO_VIRTUAL_POINTER, base / "virtual_pointer");
  // sway writes where its session can be reached once it has set up XWayland's display.
  std::ofstream(base / "report") << "#!/bin/sh\n"
                                    "printf '%s\\n%s\\n%s\\n' \"$DISPLAY\" \"$WAYLAND_DISPLAY\" "
                                    "\"$SWAYSOCK\" >\""
                                 << (base / "session.tmp").string() << "\" && mv \""
                                 << (base / "session.tmp").string() << "\" \""
                                 << (base / "session").string() << "\"\n";
  fs::permissions(base / "report", fs::perms::owner_all);
  // XWayland at start, not at the first client; no bar; the output the size of the tests' Xvfb.
  std::ofstream(base / "sway.config") << "xwayland force\n"
                                         "output HEADLESS-1 resolution "
                                      << kScreenWidth << "x" << kScreenHeight << "\n"
                                      << "output * bg #ff00ff solid_color\n"
                                      << "exec " << (base / "report").string() << "\n";
  ASSERT_TRUE(session_.GiveAway());
  if (!UserSession::UserCanRun())
    GTEST_SKIP() << "the unprivileged user cannot run programs here: / is closed to them";

  // No screen, no input devices, drawing in software.
  Child& compositor = Start({"env", "WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1",
                             "WLR_RENDERER=pixman", "sway", "-c", (base / "sway.config").string()},
                            "sway", false);
  compositor_ = &compositor;
  ASSERT_TRUE(session_.WaitForCompositor(compositor, "sway", base / "session", kSwayStartBound));
  std::istringstream session(ReadBytes(base / "session"));
  std::getline(session, displayName_);
  std::getline(session, wayland_);
  std::getline(session, swaysock_);
  ASSERT_FALSE(displayName_.empty()) << "sway started no XWayland";

  // XWayland lets in the user it runs as; the test's own connection needs root let in too. The
  // first request also waits until XWayland is ready.
  if (geteuid() == 0) {
    ASSERT_TRUE(Run({"xhost", "+si:localuser:root"}, false, kSwayStartBound))
        << "XWayland did not come up on " << displayName_;
  }
  display_ = XOpenDisplay(displayName_.c_str());
  ASSERT_NE(display_, nullptr) << "cannot connect to XWayland on " << displayName_;
}

void SwayTest::CloseX() {
  if (display_) XCloseDisplay(display_);
  display_ = nullptr;
}

void SwayTest::EndCompositor() {
  CloseX();
  if (compositor_) compositor_->End();
}

void SwayTest::TearDown() {
  CloseX();
  session_.Close(HasFailure());
}

std::vector<std::string> SwayTest::AsUser(const std::vector<std::string>& argv,
                                          bool wayland) const {
  return session_.AsUser(argv, Environment(wayland));
}

std::vector<std::string> SwayTest::Environment(bool wayland) const {
  std::vector<std::string> env;
  if (!displayName_.empty()) env.push_back("DISPLAY=" + displayName_);
  if (!swaysock_.empty()) env.push_back("SWAYSOCK=" + swaysock_);
  if (wayland && !wayland_.empty()) env.push_back("WAYLAND_DISPLAY=" + wayland_);
  return env;
}

Child& SwayTest::Start(const std::vector<std::string>& argv, const std::string& log, bool wayland) {
  return session_.Start(argv, log, Environment(wayland));
}

bool SwayTest::Run(const std::vector<std::string>& argv, bool wayland, milliseconds bound) {
  return session_.Run(argv, Environment(wayland), bound);
}

Child& SwayTest::StartTrelvo(const std::vector<std::string>& args, bool wayland) {
  std::vector<std::string> argv{Program().string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return Start(argv, "trelvo", wayland);
}

bool SwayTest::Pointer(std::vector<std::string> args) {
  args.insert(args.begin(), InBase("virtual_pointer").string());
  return Run(args, true);
}

void SwayTest::HoldKeyboardAndPointer() {
  Start({"wtype", "-s", "600000"}, "keyboard", true);
  Start({InBase("virtual_pointer").string(), "hold"}, "pointer", true);
}

Window SwayTest::WaitForFullScreenWindow(Child& program, milliseconds bound) {
  return WaitForWindow(
      program,
      [](Window, const XWindowAttributes& a) {
        return a.width == kScreenWidth && a.height == kScreenHeight;
      },
      bound);
}

Window SwayTest::WaitForWindow(Child& program,
                               const std::function<bool(Window, const XWindowAttributes&)>& wanted,
                               milliseconds bound) {
  Window found = None;
  WaitUntil(
      [&] {
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
          for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (!XGetWindowAttributes(display_, children[i], &a) || a.map_state != IsViewable ||
                !wanted(children[i], a))
              continue;
            Atom type = None;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(
                    display_, children[i], XInternAtom(display_, "_NET_WM_PID", False), 0, 1, False,
                    AnyPropertyType, &type, &format, &items, &after, &data) == Success &&
                data && format == 32 && items == 1 &&
                *reinterpret_cast<long*>(data) == program.Pid())
              found = children[i];
            if (data) XFree(data);
          }
        }
        if (children) XFree(children);
        return found != None || !program.Running();
      },
      bound);
  return found;
}

::testing::AssertionResult SwayTest::KeepsDrawing(Child& program, milliseconds minimum,
                                                  milliseconds bound) {
  return e2e::KeepsDrawing(
      program, [this] { return Screen(); }, minimum, bound);
}

SwayTest::Look SwayTest::LookAt(const Shot& shot, int fromX, int toX) {
  Look look;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = fromX; x < toX && x < shot.width; ++x) {
      std::uint32_t pixel = shot.At(x, y);
      if (pixel == kBackground)
        ++look.background;
      else if (pixel != 0)
        ++look.drawn;
    }
  }
  return look;
}

std::optional<Shot> SwayTest::Screen(const std::string& output) {
  fs::path shot = InBase("screen.ppm");
  std::vector<std::string> grim{"grim", "-t", "ppm"};
  if (!output.empty()) grim.insert(grim.end(), {"-o", output});
  grim.push_back(shot.string());
  if (!Run(grim, true, kShotBound)) return std::nullopt;
  return ParsePpm(ReadBytes(shot));
}

}  // namespace e2e
