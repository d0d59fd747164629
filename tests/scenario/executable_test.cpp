#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/posix/instance_lock.h"
#include "tests/support/child_process.h"
#include "tests/support/test_environment.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The real executable without a display, in a private runtime folder so its lock never meets a
// real running instance.
class ExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing_support::MakeTempFolder("trelvo-lock-test-").string();
    ASSERT_FALSE(folder_.empty());
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(folder_);
  }

  struct Exit {
    int code = -1;
    std::string stdoutText;
    std::string stderrText;
  };

  // Runs the real executable with no display and waits, with a bound, for it to end.
  Exit RunExecutable(const std::vector<std::string>& args, const char* display = nullptr,
                     std::vector<std::string> env = {}) {
    std::string outPath = folder_ + "/stdout.txt";
    std::string errPath = folder_ + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    env.insert(env.end(),
               {"XDG_RUNTIME_DIR=" + folder_, "HOME=" + folder_, "XDG_CONFIG_HOME=" + folder_});
    if (display) env.push_back(std::string("DISPLAY=") + display);
    std::vector<char*> envp;
    for (std::string& e : env)
      envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = program_;
    std::vector<std::string> argStrings = args;
    std::vector<char*> argv = {program.data()};
    for (std::string& arg : argStrings)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    Exit result;
    std::optional<int> code = test::WaitForExit(pid, std::chrono::seconds(20));
    EXPECT_TRUE(code.has_value()) << "trelvo did not end by itself";
    result.code = code.value_or(-1);
    result.stdoutText = ReadText(outPath);
    result.stderrText = ReadText(errPath);
    return result;
  }

  static std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string folder_;
  std::string program_ = TRELVO_EXECUTABLE;  // the executable RunExecutable runs
};

TEST_F(ExecutableTest, SecondProcessEndsAtOnceWhileTheFirstHoldsTheLock) {
  platform::InstanceLock first("TRELVO", "");
  ASSERT_FALSE(first.HeldByAnother());
  for (const char* arg : {"/S", "/C"}) {
    Exit second = RunExecutable({arg});
    EXPECT_EQ(second.code, 0) << arg;
    EXPECT_EQ(second.stderrText, "") << arg;  // it never looked for a display
  }
  // The first is undisturbed: it still holds the lock.
  platform::InstanceLock probe("TRELVO", "");
  EXPECT_TRUE(probe.HeldByAnother());
}

TEST_F(ExecutableTest, WithoutAFirstInstanceTheProgramGoesOnToLookForADisplay) {
  Exit alone = RunExecutable({"/S"});
  EXPECT_NE(alone.code, 0);  // no display here: a failure is never reported as success
  EXPECT_NE(alone.stderrText.find("DISPLAY"), std::string::npos) << alone.stderrText;
}

TEST_F(ExecutableTest, DisplayThatCannotBeOpenedIsOneLineAndAFailure) {
  // Each way to the screen the build has, named where nothing answers.
  std::vector<std::string> unreachable;
#if TRELVO_DRIVER_X11
  unreachable.push_back("DISPLAY=:4242");
#endif
#if TRELVO_DRIVER_WAYLAND
  unreachable.push_back("WAYLAND_DISPLAY=trelvo-test-4242");
#endif
  for (const std::string& variable : unreachable) {
    Exit run = RunExecutable({"/S"}, nullptr, {variable});
    EXPECT_NE(run.code, 0) << variable;
    EXPECT_NE(run.stderrText.find("4242"), std::string::npos) << run.stderrText;
    EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1) << run.stderrText;
  }
}

#if TRELVO_DRIVER_WAYLAND
// The Wayland client library or xkbcommon that cannot be had is named, not taken for a
// compositor that does not answer: one broken (not a library at all), one without the functions
// (another library in its place).
TEST_F(ExecutableTest, AWaylandLibraryThatCannotBeHadIsNamed) {
  Dl_info mathLibrary{};
  double (*inMath)(double, double) = &::nextafter;
  ASSERT_NE(dladdr(reinterpret_cast<void*>(inMath), &mathLibrary), 0);
  const struct {
    const char* name;
    const char* standIn;  // null: not a library
    const char* said;
  } cases[] = {
      {"libwayland-client.so.0", nullptr,
       "trelvo: cannot load the Wayland client library libwayland-client.so.0: "},
      {"libwayland-client.so.0", mathLibrary.dli_fname,
       "trelvo: the libwayland-client.so.0 here lacks wl_display_connect()\n"},
      {"libxkbcommon.so.0", nullptr,
       "trelvo: cannot load the keyboard library libxkbcommon.so.0: "},
      {"libxkbcommon.so.0", mathLibrary.dli_fname,
       "trelvo: the libxkbcommon.so.0 here lacks xkb_context_new()\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.standIn ? " without its functions" : " broken"));
    const std::string libraries = folder_ + "/lib";
    fs::remove_all(libraries);
    fs::create_directories(libraries);
    if (c.standIn)
      fs::copy_file(c.standIn, libraries + "/" + c.name);
    else
      std::ofstream(libraries + "/" + c.name) << "not a library\n";
    Exit run = RunExecutable({"/S"}, nullptr,
                             {"WAYLAND_DISPLAY=trelvo-test-4242", "LD_LIBRARY_PATH=" + libraries});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.stderrText.starts_with(c.said)) << run.stderrText;
    EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1) << run.stderrText;
  }
}
#endif

TEST_F(ExecutableTest, HelpAndVersionPrintOnStdoutAndSucceedWithoutADisplayOrTheLock) {
  platform::InstanceLock other("TRELVO", "");  // another instance runs: they answer all the same
  struct Case {
    std::vector<std::string> args;
    const char* printed;
  };
  const Case cases[] = {
      {{"--help"}, "Usage: trelvo"},
      {{"--root", "--help"}, "Usage: trelvo"},
      {{"--version"}, "trelvo (Quenmar Trelvo) " TRELVO_VERSION "\n"},
  };
  for (const Case& c : cases) {
    Exit run = RunExecutable(c.args);
    EXPECT_EQ(run.code, 0) << run.stderrText;
    EXPECT_NE(run.stdoutText.find(c.printed), std::string::npos) << run.stdoutText;
    EXPECT_EQ(run.stderrText, "");
  }
}

TEST_F(ExecutableTest, ABadOrMissingWindowIdIsOneLineAndAFailure) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    const char* said;
  };
  const Case cases[] = {
      {{"--window-id"}, {}, "--window-id needs a window id"},
      {{"-window-id", "0xnope"}, {}, "'0xnope' is not a window id"},
      {{"--root"}, {"XSCREENSAVER_WINDOW=nope"}, "XSCREENSAVER_WINDOW='nope'"},
  };
  for (const Case& c : cases) {
    // A display that answers nobody: the fault is found before the program looks for one.
    Exit run = RunExecutable(c.args, ":4242", c.env);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.stdoutText, "");
    EXPECT_TRUE(run.stderrText.starts_with("trelvo: ")) << run.stderrText;
    EXPECT_NE(run.stderrText.find(c.said), std::string::npos) << run.stderrText;
    EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1) << run.stderrText;
  }
}

TEST_F(ExecutableTest, LockOfAProcessThatDiedIsGone) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    platform::InstanceLock held("TRELVO", "");
    kill(getpid(), SIGKILL);  // dies holding it, without any cleanup
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  platform::InstanceLock after("TRELVO", "");
  EXPECT_FALSE(after.HeldByAnother());
}

TEST_F(ExecutableTest, IdentityPrintsWhatTheNotesOfTheRunningExecutableHold) {
  const std::string icon = ReadText(TRELVO_BINARY_DIR "/trelvo.png");
  Exit run = RunExecutable({"--identity"});
  EXPECT_EQ(run.code, 0) << run.stderrText;
  EXPECT_EQ(run.stdoutText,
            "Module name: TRELVO\n"
            "Module description: SCRNSAVE Quenmar Trelvo\n"
            "Icon: PNG, 32 x 32 pixels, " +
                std::to_string(icon.size()) + " bytes\n");
  EXPECT_EQ(run.stderrText, "");

  // Copies whose name note was edited in the file: what is printed comes from the notes.
  std::ifstream in(TRELVO_EXECUTABLE, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string original = bytes.str();
  // The name note: its sizes and type (little-endian), the owner padded, then the name. Debug
  // information may hold a copy of the constant, which is edited alike.
  const std::string nameNote("\7\0\0\0\6\0\0\0\x10\0\0\0Trelvo\0\0TRELVO", 26);
  ASSERT_NE(original.find(nameNote), std::string::npos);
  struct Case {
    std::size_t at;  // in the note
    const char* put;
    int code;
    const char* printed;
  };
  const Case cases[] = {
      {20, "TRELVA", 0, "Module name: TRELVA\n"},
      // Another owner's note: the executable no longer carries a name of its own.
      {12, "Trelvx", 1, ""},
  };
  program_ = folder_ + "/trelvo-edited";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.put);
    std::string edited = original;
    for (std::size_t at = edited.find(nameNote); at != std::string::npos;
         at = edited.find(nameNote, at + 1))
      edited.replace(at + c.at, std::strlen(c.put), c.put);
    std::ofstream(program_, std::ios::binary | std::ios::trunc) << edited;
    fs::permissions(program_, fs::perms::owner_all);
    Exit copy = RunExecutable({"--identity"});
    EXPECT_EQ(copy.code, c.code) << copy.stderrText;
    EXPECT_TRUE(copy.stdoutText.starts_with(c.printed)) << copy.stdoutText;
    if (c.code != 0) {
      EXPECT_NE(copy.stderrText.find("no identity notes"), std::string::npos) << copy.stderrText;
    }
  }
}

}  // namespace
