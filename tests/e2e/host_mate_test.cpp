// MATE's screen saver running the installed program as its theme, on the test's own X server,
// in a D-Bus session of the test's own, with its settings in a private key file.
//
// MATE lists the themes the desktop entries in share/applications/screensavers describe (found
// through XDG_DATA_DIRS), but runs a theme's program only from its fixed folders, among them
// /usr/libexec/xscreensaver. So the test installs with the prefix /usr into a staging folder and,
// in a mount namespace of MATE's own, binds the staged saver folder over /usr/libexec/xscreensaver:
// MATE finds the installed program where it looks, and the system is left as it is. Where no
// mount namespace can be had (neither root nor user namespaces), the test skips. As root, MATE
// runs as nobody in a private home that user owns.

#include "tests/e2e/unprivileged_user.h"
#include "tests/e2e/xvfb_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace e2e {
namespace {

namespace fs = std::filesystem;

// MATE's fixed folder the installed saver goes in with the prefix /usr.
const fs::path kSaverFolder = "/usr/libexec/xscreensaver";

std::vector<std::string> NulSeparated(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> items;
  for (std::string item; std::getline(in, item, '\0');)
    items.push_back(item);
  return items;
}

class MateHostTest : public XvfbTest {
 protected:
  void SetUp() override {
    XvfbTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "trelvo-mate-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    base_ = pattern;
    fs::permissions(base_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    staging_ = base_ / "staging";
    home_ = base_ / "home";
    bus_ = home_ / "bus";

    std::vector<std::string> env = ChildEnvironment();
    env.push_back("DESTDIR=" + staging_.string());
    auto install = Child::Start({CMAKE_COMMAND, "--install", TRELVO_BINARY_DIR, "--prefix", "/usr"},
                                env, TempDir() + "/install.log");
    ASSERT_TRUE(install && install->WaitForExit(60s) == 0) << "cmake --install failed";
    ASSERT_TRUE(fs::exists(staging_ / "usr/share/applications/screensavers/trelvo.desktop"));

    // The session's runtime folder, private as a login makes it: the saver's lock goes there.
    fs::create_directories(home_ / "runtime");
    fs::permissions(home_ / "runtime", fs::perms::owner_all);
    // MATE's settings, in the key file GLib's keyfile backend reads from ~/.config.
    fs::create_directories(home_ / ".config/glib-2.0/settings");
    std::ofstream(home_ / ".config/glib-2.0/settings/keyfile") << "[org/mate/screensaver]\n"
                                                                  "mode='single'\n"
                                                                  "themes=['screensavers-trelvo']\n"
                                                                  "lock-enabled=false\n"
                                                                  "idle-activation-enabled=false\n";
    ASSERT_TRUE(GiveToUnprivileged(home_));
  }

  void TearDown() override {
    XvfbTest::TearDown();
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }

  // A command line run as MATE's user, in a bare environment with the private session bus.
  std::vector<std::string> AsUser(const std::vector<std::string>& argv) const {
    return AsUnprivileged({"HOME=" + home_.string(), "DISPLAY=" + DisplayName(),
                           "XDG_RUNTIME_DIR=" + (home_ / "runtime").string(),
                           "DBUS_SESSION_BUS_ADDRESS=unix:path=" + bus_.string()},
                          argv);
  }
  // The same in a private mount namespace where the staged saver folder is MATE's fixed one.
  // A user who is not root mounts as root of a user namespace of its own, then runs MATE in one
  // nested in it as itself again: as that namespace's root it would tell the session bus it is
  // user 0, and the bus, which sees its real user, would not let it in.
  std::vector<std::string> InSaverNamespace(std::vector<std::string> argv) const {
    std::vector<std::string> full = {"unshare"};
    std::string then = "exec \"$@\"";
    if (geteuid() != 0) {
      full.insert(full.end(), {"--user", "--map-root-user"});
      then = "exec unshare --map-user=" + std::to_string(geteuid()) +
             " --map-group=" + std::to_string(getegid()) + " -- \"$@\"";
    }
    full.insert(full.end(), {"--mount", "--propagation", "private", "--", "sh", "-c",
                             "mount --bind \"$0\" " + kSaverFolder.string() + " && " + then,
                             (staging_ / "usr/libexec/xscreensaver").string()});
    std::vector<std::string> user = AsUser(std::move(argv));
    full.insert(full.end(), user.begin(), user.end());
    return full;
  }
  bool Command(const std::string& verb) {
    auto command = Child::Start(AsUser({"mate-screensaver-command", verb}), {},
                                TempDir() + "/mate-screensaver-command.log");
    return command && command->WaitForExit(10s) == 0;
  }

  // MATE's children running the installed saver as the theme's command gives it.
  std::vector<pid_t> Savers(pid_t mate) const {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      pid_t pid = std::atoi(entry.path().filename().c_str());
      if (pid <= 0) continue;
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      std::getline(stat, line);
      // The name in parentheses may hold spaces; the state and the parent follow it.
      std::istringstream rest(line.substr(line.rfind(')') + 1));
      std::string state;
      pid_t parent = 0;
      rest >> state >> parent;
      if (parent != mate || state == "Z") continue;
      if (NulSeparated(entry.path() / "cmdline") ==
          std::vector<std::string>{(kSaverFolder / "trelvo").string(), "--root"})
        found.push_back(pid);
    }
    return found;
  }

  fs::path base_;
  fs::path staging_;
  fs::path home_;
  fs::path bus_;
};

TEST_F(MateHostTest, TheThemeRunsTheInstalledSaverInMatesWindowUntilDeactivated) {
  ASSERT_EQ(system("command -v mate-screensaver >/dev/null"), 0)
      << "mate-screensaver is not installed";
  if (!fs::is_directory(kSaverFolder))
    GTEST_SKIP() << kSaverFolder << " does not exist (xscreensaver makes it); the test makes none";
  auto probe = Child::Start(InSaverNamespace({"true"}), {}, TempDir() + "/probe.log");
  if (!probe || probe->WaitForExit(10s) != 0)
    GTEST_SKIP() << "no private mount namespace in which to bind the staged saver over "
                 << kSaverFolder << " (needs root or user namespaces), or the unprivileged user "
                 << "cannot run programs here";

  StartOther(
      AsUser({"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + bus_.string()}),
      "dbus-daemon");
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(bus_); }, 10s)) << "no session bus";
  Child& mate = StartOther(
      InSaverNamespace({"env", "GSETTINGS_BACKEND=keyfile",
                        "XDG_DATA_DIRS=" + (staging_ / "usr/share").string() + ":/usr/share",
                        "XDG_CURRENT_DESKTOP=MATE", "mate-screensaver", "--no-daemon", "--debug"}),
      "mate-screensaver");
  ASSERT_TRUE(WaitUntil([&] { return Command("--query"); }, 20s)) << "MATE's saver did not start";
  ASSERT_TRUE(Command("--activate"));
  std::vector<pid_t> savers;
  ASSERT_TRUE(WaitUntil([&] { return (savers = Savers(mate.Pid())).size() == 1; }, 20s))
      << "MATE never ran the installed saver";

  // It draws in the window MATE hands it, which covers the screen: lines appear there.
  std::string named;
  for (const std::string& entry :
       NulSeparated(fs::path("/proc") / std::to_string(savers[0]) / "environ"))
    if (entry.starts_with("XSCREENSAVER_WINDOW=")) named = entry.substr(entry.find('=') + 1);
  ASSERT_FALSE(named.empty()) << "MATE names no window";
  const Window window = std::stoul(named, nullptr, 0);
  XWindowAttributes attributes = Attributes(window);
  EXPECT_EQ(attributes.map_state, IsViewable);
  EXPECT_EQ(attributes.width, kScreenWidth);
  EXPECT_EQ(attributes.height, kScreenHeight);
  auto lit = [&] {
    std::vector<std::uint32_t> pixels =
        ReadPixels(window, 0, 0, kScreenWidth, kScreenHeight).pixels;
    return std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p != 0; });
  };
  const auto first = lit();
  EXPECT_TRUE(WaitUntil([&] { return lit() > first + 1000; }, 10s)) << "no lines appear";

  ASSERT_TRUE(Command("--deactivate"));
  EXPECT_TRUE(WaitUntil([&] { return Savers(mate.Pid()).empty(); }, 10s)) << "still running";
  EXPECT_TRUE(mate.Running()) << "MATE's saver itself goes on";
}

}  // namespace
}  // namespace e2e
