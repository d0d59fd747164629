#include "tests/e2e/sway_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/e2e/unprivileged_user.h"
#include "tests/support/file_bytes.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

constexpr milliseconds kSwayStartBound = 15s;
constexpr milliseconds kShotBound = 5s;

using testing_support::ReadBytes;

// The pixels of a binary PPM (P6, 8 bits), as grim writes it; nothing if it is not one.
std::optional<Shot> ParsePpm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  int width = 0;
  int height = 0;
  int maximum = 0;
  in >> magic >> width >> height >> maximum;
  if (magic != "P6" || width <= 0 || height <= 0 || maximum != 255) return std::nullopt;
  in.get();  // the one white space before the pixels
  std::size_t start = static_cast<std::size_t>(in.tellg());
  std::size_t count = static_cast<std::size_t>(width) * height;
  if (bytes.size() < start + 3 * count) return std::nullopt;
  Shot shot;
  shot.width = width;
  shot.height = height;
  shot.pixels.resize(count);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + start);
  for (std::size_t i = 0; i < count; ++i, p += 3)
    shot.pixels[i] = static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
  return shot;
}

}  // namespace

void SwayTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "trelvo-sway-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  base_ = pattern;
  fs::create_directories(base_ / "runtime");
  fs::create_directories(base_ / "config");
  program_ = base_ / "trelvo";
  fs::copy_file(TRELVO_EXECUTABLE, program_);
  // The tests' own pointer, copied too: the unprivileged user may not enter the build.
  fs::copy_file(TRELVO_VIRTUAL_POINTER, base_ / "virtual_pointer");
  // sway writes where its session can be reached once it has set up XWayland's display.
  std::ofstream(base_ / "report") << "#!/bin/sh\n"
                                     "printf '%s\\n%s\\n%s\\n' \"$DISPLAY\" \"$WAYLAND_DISPLAY\" "
                                     "\"$SWAYSOCK\" >\""
                                  << (base_ / "session.tmp").string() << "\" && mv \""
                                  << (base_ / "session.tmp").string() << "\" \""
                                  << (base_ / "session").string() << "\"\n";
  fs::permissions(base_ / "report", fs::perms::owner_all);
  // XWayland at start, not at the first client; no bar; the output the size of the tests' Xvfb.
  std::ofstream(base_ / "sway.config") << "xwayland force\n"
                                          "output HEADLESS-1 resolution "
                                       << kScreenWidth << "x" << kScreenHeight << "\n"
                                       << "output * bg #ff00ff solid_color\n"
                                       << "exec " << (base_ / "report").string() << "\n";
  ASSERT_TRUE(GiveToUnprivileged(base_));
  fs::permissions(base_ / "runtime", fs::perms::owner_all);
  if (!UnprivilegedCanRun())
    GTEST_SKIP() << "the unprivileged user cannot run programs here: / is closed to them";

  // No screen, no input devices, drawing in software.
  Child& compositor = Start({"env", "WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1",
                             "WLR_RENDERER=pixman", "sway", "-c", (base_ / "sway.config").string()},
                            "sway", false);
  bool reported = WaitUntil([&] { return fs::exists(base_ / "session") || !compositor.Running(); },
                            kSwayStartBound);
  ASSERT_TRUE(compositor.Running())
      << "sway ended at start (exit code " << compositor.WaitForExit(0ms).value_or(-1) << ")";
  ASSERT_TRUE(reported) << "sway did not start within " << kSwayStartBound.count() << " ms";
  std::istringstream session(ReadBytes(base_ / "session"));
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

void SwayTest::TearDown() {
  CloseX();
  children_.clear();
  std::error_code ignored;
  if (HasFailure()) {
    for (const auto& entry : fs::directory_iterator(base_, ignored)) {
      if (entry.path().extension() != ".log") continue;
      std::string text = ReadBytes(entry.path());
      if (!text.empty())
        std::fprintf(stderr, "---- %s\n%s", entry.path().filename().c_str(), text.c_str());
    }
  }
  if (!base_.empty()) fs::remove_all(base_, ignored);
}

std::vector<std::string> SwayTest::AsUser(const std::vector<std::string>& argv,
                                          bool wayland) const {
  std::vector<std::string> env{"HOME=" + base_.string(),
                               "XDG_RUNTIME_DIR=" + (base_ / "runtime").string(),
                               "XDG_CONFIG_HOME=" + (base_ / "config").string()};
  if (!displayName_.empty()) env.push_back("DISPLAY=" + displayName_);
  if (!swaysock_.empty()) env.push_back("SWAYSOCK=" + swaysock_);
  if (wayland && !wayland_.empty()) env.push_back("WAYLAND_DISPLAY=" + wayland_);
  return AsUnprivileged(env, argv);
}

Child& SwayTest::Start(const std::vector<std::string>& argv, const std::string& log, bool wayland) {
  children_.push_back(Child::Start(AsUser(argv, wayland), {}, (base_ / (log + ".log")).string()));
  return *children_.back();
}

bool SwayTest::Run(const std::vector<std::string>& argv, bool wayland, milliseconds bound) {
  std::unique_ptr<Child> child =
      Child::Start(AsUser(argv, wayland), {}, (base_ / (argv[0] + ".log")).string());
  return child && child->WaitForExit(bound) == 0;
}

Child& SwayTest::StartTrelvo(const std::vector<std::string>& args, bool wayland) {
  std::vector<std::string> argv{program_.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return Start(argv, "trelvo", wayland);
}

bool SwayTest::Pointer(std::vector<std::string> args) {
  args.insert(args.begin(), (base_ / "virtual_pointer").string());
  return Run(args, true);
}

void SwayTest::HoldKeyboardAndPointer() {
  Start({"wtype", "-s", "600000"}, "keyboard", true);
  Start({(base_ / "virtual_pointer").string(), "hold"}, "pointer", true);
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
  const auto start = std::chrono::steady_clock::now();
  std::optional<Shot> last = Screen();
  int changes = 0;
  auto more = [&] {
    const auto now = std::chrono::steady_clock::now();
    return now < start + bound && (now < start + minimum || changes < 2);
  };
  while (last && more() && program.Running()) {
    std::optional<Shot> now = Screen();
    if (now && now->pixels != last->pixels) ++changes;
    last = std::move(now);
  }
  if (!last) return ::testing::AssertionFailure() << "grim read nothing";
  if (!program.Running())
    return ::testing::AssertionFailure()
           << "it did not stay up: exit code " << program.WaitForExit(0ms).value_or(-1);
  if (changes < 2) return ::testing::AssertionFailure() << "the walk does not go on";
  return ::testing::AssertionSuccess();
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

std::optional<Shot> SwayTest::Screen() {
  fs::path shot = base_ / "screen.ppm";
  if (!Run({"grim", "-t", "ppm", shot.string()}, true, kShotBound)) return std::nullopt;
  return ParsePpm(ReadBytes(shot));
}

}  // namespace e2e
