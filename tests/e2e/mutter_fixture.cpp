/*
 * Brings up a private session for each test: a D-Bus daemon, then a headless mutter on that bus,
 * then clients of that mutter. SetUp learns the display names from a small script that mutter
 * runs, and Environment passes them to whatever is started afterwards. Input and the monitor scale
 * go through mutter's bus interfaces, so SetUp ends by waiting for both of their names. Window
 * positions come back the other way, by replaying mutter's debug log.
 */
#include "tests/e2e/mutter_fixture.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/file_bytes.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

constexpr milliseconds kMutterStartBound = 20s;

using testing_support::ReadBytes;

}  // namespace

void MutterTest::SetUp() {
  ASSERT_TRUE(session_.Open("mutter"));
  const fs::path& base = session_.Base();
  // Copied, like the script below, before GiveAway hands the directory to the user who will run
  // them.
  fs::copy_file(TRELVO_REMOTE_DESKTOP, base / "remote_desktop");
  // mutter runs this once its displays are up, with their names in its environment.
  std::ofstream(base / "report") << "#!/bin/sh\n"
                                    "printf '%s\\n%s\\n' \"$WAYLAND_DISPLAY\" \"$DISPLAY\" >\""
                                 << (base / "session.tmp").string() << "\" && mv \""
                                 << (base / "session.tmp").string() << "\" \""
                                 << (base / "session").string() << "\"\nexec sleep 100000\n";
  fs::permissions(base / "report", fs::perms::owner_all);
  ASSERT_TRUE(session_.GiveAway());
  if (!UserSession::UserCanRun())
    GTEST_SKIP() << "the unprivileged user cannot run programs here: / is closed to them";

  const fs::path bus = base / "bus";
  // The daemon gets no extra environment. Its socket has to exist before mutter starts, as
  // mutter's environment already points at it.
  Child& daemon = session_.Start(
      {"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + bus.string()}, "dbus", {});
  ASSERT_TRUE(session_.WaitForCompositor(daemon, "dbus-daemon", bus, kMutterStartBound));
  std::vector<std::string> argv{"env",       "MUTTER_DEBUG=geometry,window-state",
                                "mutter",    "--headless",
                                "--wayland", "--wayland-display=mutter"};
  if (!withX11_) argv.push_back("--no-x11");
  for (const std::string& monitor : monitors_)
    argv.insert(argv.end(), {"--virtual-monitor", monitor});
  argv.insert(argv.end(), {"--", (base / "report").string()});
  // Both display names are still empty here, so mutter is given the bus address alone.
  Child& compositor = session_.Start(argv, "mutter", Environment(false));
  ASSERT_TRUE(
      session_.WaitForCompositor(compositor, "mutter", base / "session", kMutterStartBound));
  // The script writes a temporary file and renames it, so once this file exists it holds both
  // lines: the Wayland name, then the X display, which is empty under --no-x11.
  std::istringstream names(ReadBytes(base / "session"));
  std::getline(names, wayland_);
  std::getline(names, xDisplay_);
  ASSERT_FALSE(wayland_.empty()) << "mutter named no Wayland display";
  ASSERT_EQ(xDisplay_.empty(), !withX11_) << "XWayland's display: \"" << xDisplay_ << "\"";
  // Its displays come up before it owns its names on the bus, which the tests' input and the
  // scale go through.
  for (const char* name : {"org.gnome.Mutter.RemoteDesktop", "org.gnome.Mutter.DisplayConfig"})
    ASSERT_TRUE(WaitUntil([&] { return OwnsName(name); }, kMutterStartBound))
        << "mutter did not take " << name << " on its bus";
}

// The call succeeds whether or not the name has an owner, so the printed answer decides. The old
// log is removed first, or an earlier "(true,)" could be taken for this one.
bool MutterTest::OwnsName(const std::string& name) {
  std::error_code ignored;
  fs::remove(InBase("gdbus.log"), ignored);
  return Run({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
              "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", name}) &&
         LogOf("gdbus").find("(true,)") != std::string::npos;
}

// GoogleTest runs this after a failed or skipped SetUp too, when perhaps nothing has been started
// yet.
void MutterTest::TearDown() {
  session_.Close(HasFailure());
}

// Names not known yet are left out rather than passed empty, which lets SetUp use this before
// mutter has reported them.
std::vector<std::string> MutterTest::Environment(bool x11) const {
  std::vector<std::string> env{"DBUS_SESSION_BUS_ADDRESS=unix:path=" +
                               session_.InBase("bus").string()};
  if (!wayland_.empty()) env.push_back("WAYLAND_DISPLAY=" + wayland_);
  if (x11 && !xDisplay_.empty()) env.push_back("DISPLAY=" + xDisplay_);
  return env;
}

Child& MutterTest::Start(const std::vector<std::string>& argv, const std::string& log, bool x11) {
  return session_.Start(argv, log, Environment(x11));
}

Child& MutterTest::StartTrelvo(const std::vector<std::string>& args, const std::string& log) {
  std::vector<std::string> argv{session_.Program().string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return Start(argv, log);
}

bool MutterTest::Run(const std::vector<std::string>& argv, milliseconds bound) {
  return session_.Run(argv, Environment(true), bound);
}

bool MutterTest::Input(std::vector<std::string> args) {
  args.insert(args.begin(), InBase("remote_desktop").string());
  return Run(args);
}

// GetCurrentState's answer begins with its serial, then the monitors, each with its connector
// and modes, the current one's id first of its tuple:
//   (uint32 2, [(('Meta-0', 'MetaVendor', ...), [('2048x1536@60.000', 2048, 1536, ...
bool MutterTest::SetScale(int scale) {
  const std::vector<std::string> gdbus{"gdbus",
                                       "call",
                                       "--session",
                                       "--dest",
                                       "org.gnome.Mutter.DisplayConfig",
                                       "--object-path",
                                       "/org/gnome/Mutter/DisplayConfig",
                                       "--method"};
  std::vector<std::string> get = gdbus;
  get.push_back("org.gnome.Mutter.DisplayConfig.GetCurrentState");
  std::error_code ignored;
  // As in OwnsName, an answer left from an earlier call must not be parsed as this one.
  fs::remove(InBase("gdbus.log"), ignored);
  if (!Run(get)) return false;
  const std::string state = LogOf("gdbus");
  std::smatch m;
  static const std::regex first(R"(^\(uint32 (\d+), \[\(\('([^']+)'[^\]]*\[\('([^']+)')");
  if (!std::regex_search(state, m, first)) return false;
  std::vector<std::string> apply = gdbus;
  apply.insert(apply.end(), {"org.gnome.Mutter.DisplayConfig.ApplyMonitorsConfig", m[1], "1",
                             "[(0, 0, " + std::to_string(scale) + ".0, uint32 0, true, [('" +
                                 m[2].str() + "', '" + m[3].str() + "', @a{sv} {})])]",
                             "@a{sv} {}"});
  return Run(apply);
}

bool MutterTest::HoldPointer() {
  Child& pointer = Start({InBase("remote_desktop").string(), "hold", "100", "100"}, "pointer");
  // Checked again after "ready", since a helper that has exited holds no pointer.
  return WaitUntil([&] { return LogOf("pointer").find("ready") != std::string::npos; }, 10s) &&
         pointer.Running();
}

// The lines of mutter's debug log that tell it:
//   GEOMETRY: Constraining W0 in move from 0,0 0x0 to 1024,0 1024x768
//   GEOMETRY: Constraining W0 in move from 0,0 1024x768 to 0,0 0x0
//   WINDOW_STATE: Showing window W0, shaded: 0 iconic: 0 placed: 1
//   WINDOW_STATE: Hiding window W0
std::map<std::string, MutterTest::Placed> MutterTest::ShownWindows() const {
  static const std::regex placing(
      R"(Constraining (W\d+) in [a-z-]+ from .* to (-?\d+),(-?\d+) (\d+)x(\d+))");
  // The third group matches when the window is neither shaded nor iconic; a "Showing" line without
  // it counts as not shown.
  static const std::regex showing(
      R"(WINDOW_STATE: (Showing|Hiding) window (W\d+)(, shaded: 0 iconic: 0)?)");
  std::map<std::string, Placed> placed;
  std::map<std::string, bool> shown;
  std::istringstream lines(LogOf("mutter"));
  std::smatch m;
  for (std::string line; std::getline(lines, line);) {
    // A size of 0 x 0 is a step of mutter's own on the way (a move alone), no place.
    if (std::regex_search(line, m, placing) && m[4] != "0")
      placed[m[1]] = Placed{std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])};
    else if (std::regex_search(line, m, showing))
      shown[m[2]] = m[1] == "Showing" && m[3].matched;
  }
  // With the first two example lines and a Showing line, W0 stays at 1024,0 with 1024x768, the 0x0
  // step being ignored.
  std::map<std::string, Placed> result;
  // A window shown but never placed is dropped; indexing without the check would invent a place of
  // all zeros.
  for (const auto& [window, on] : shown)
    if (on && placed.contains(window)) result[window] = placed[window];
  return result;
}

}  // namespace e2e
