// The real XScreenSaver daemon running the real executable as one of its programs, on the
// test's own X server. The daemon refuses to run its programs as root, so as root the test runs
// it as nobody, in a private home that user owns.

#include "tests/e2e/unprivileged_user.h"
#include "tests/e2e/xvfb_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The interval the stored speed 1 sets, against the 1 ms of the default speed 10.
constexpr milliseconds kSpeedOneInterval = 811ms;

class HostDaemonTest : public XvfbTest {
 protected:
  void SetUp() override {
    XvfbTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "trelvo-daemon-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    base_ = pattern;
    fs::permissions(base_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    home_ = base_ / "home";
    fs::create_directories(home_ / "bin");
    fs::create_directories(home_ / ".config");
    program_ = home_ / "bin" / "trelvo";
    fs::copy_file(TRELVO_EXECUTABLE, program_);
    // No XDG_CONFIG_HOME reaches the program below: the settings are read from ~/.config.
    std::ofstream(home_ / ".config" / "Morvalen.INI") << "[Config]\nSpeed=1\n";
    std::ofstream(home_ / ".xscreensaver") << "mode:\t\tone\n"
                                              "selected:\t0\n"
                                              "timeout:\t1:00:00\n"
                                              "lock:\t\tFalse\n"
                                              "fade:\t\tFalse\n"
                                              "unfade:\t\tFalse\n"
                                              "splash:\t\tFalse\n"
                                              "dpmsEnabled:\tFalse\n"
                                              "programs:\t\"Trelvo\" "
                                           << program_.string() << " --root \\n\n";
    ASSERT_TRUE(GiveToUnprivileged(home_));
  }

  void TearDown() override {
    XvfbTest::TearDown();
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }

  // A command line run as the daemon's user, in the daemon's bare environment.
  std::vector<std::string> AsDaemonUser(const std::vector<std::string>& argv) const {
    return AsUnprivileged({"HOME=" + home_.string(), "DISPLAY=" + DisplayName()}, argv);
  }
  bool Command(const std::string& verb) {
    auto command = Child::Start(AsDaemonUser({"xscreensaver-command", verb}), {},
                                TempDir() + "/xscreensaver-command.log");
    return command && command->WaitForExit(10s) == 0;
  }

  // Processes running our copy of the program, by /proc; zombies have ended.
  std::vector<pid_t> Running() const {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      pid_t pid = std::atoi(entry.path().filename().c_str());
      if (pid <= 0) continue;
      std::error_code error;
      fs::path exe = fs::read_symlink(entry.path() / "exe", error);
      if (error || exe != program_) continue;
      std::ifstream stat(entry.path() / "stat");
      std::string pidText, name, state;
      stat >> pidText >> name >> state;
      if (state != "Z") found.push_back(pid);
    }
    return found;
  }

  fs::path base_;
  fs::path home_;
  fs::path program_;
};

TEST_F(HostDaemonTest, TheDaemonRunsTheWalkAtTheStoredSpeedAndEndsIt) {
  ASSERT_EQ(system("command -v xscreensaver >/dev/null"), 0) << "xscreensaver is not installed";
  if (!UnprivilegedCanRun())
    GTEST_SKIP() << "the unprivileged user cannot run programs here: / is closed to them";
  StartOther(AsDaemonUser({"xscreensaver", "-no-splash", "-verbose"}), "xscreensaver");
  ASSERT_TRUE(WaitUntil([&] { return Command("-version"); }, 20s)) << "the daemon did not start";
  ASSERT_TRUE(Command("-activate"));
  ASSERT_TRUE(WaitUntil([&] { return Running().size() == 1; }, 20s)) << "the program never ran";

  // Segments come one an interval: four changes of the screen take four intervals, less
  // however late the first was seen, not a few milliseconds.
  std::optional<milliseconds> span = TimeForChanges(4, 60s);
  ASSERT_TRUE(span) << "the walk does not go on";
  EXPECT_GE(*span, 3 * kSpeedOneInterval) << "too fast for speed 1";
  std::vector<std::uint32_t> last = ReadPixels(Root(), 0, 0, kScreenWidth, kScreenHeight).pixels;
  EXPECT_GT(std::count_if(last.begin(), last.end(), [](std::uint32_t p) { return p != 0; }), 20);

  ASSERT_TRUE(Command("-deactivate"));
  EXPECT_TRUE(WaitUntil([&] { return Running().empty(); }, 10s)) << "still running";
}

}  // namespace
}  // namespace e2e
