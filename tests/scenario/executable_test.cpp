#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/posix/instance_lock.h"
#include "tests/support/child_process.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The real executable without a display, in a private runtime folder so its lock never meets a
// real running instance.
class ExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/trelvo-lock-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(folder_);
  }

  struct Exit {
    int code = -1;
    std::string stderrText;
  };

  // Runs the real executable with no display and waits, with a bound, for it to end.
  Exit RunExecutable(const char* arg, const char* display = nullptr) {
    std::string errPath = folder_ + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + folder_, "HOME=" + folder_,
                                    "XDG_CONFIG_HOME=" + folder_};
    if (display) env.push_back(std::string("DISPLAY=") + display);
    std::vector<char*> envp;
    for (std::string& e : env)
      envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = TRELVO_EXECUTABLE;
    char* argv[] = {program.data(), const_cast<char*>(arg), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    Exit result;
    std::optional<int> code = test::WaitForExit(pid, std::chrono::seconds(20));
    EXPECT_TRUE(code.has_value()) << "trelvo did not end by itself";
    result.code = code.value_or(-1);
    std::ifstream err(errPath);
    std::stringstream text;
    text << err.rdbuf();
    result.stderrText = text.str();
    return result;
  }

  std::string folder_;
};

TEST_F(ExecutableTest, SecondProcessEndsAtOnceWhileTheFirstHoldsTheLock) {
  platform::InstanceLock first("TRELVO", "");
  ASSERT_FALSE(first.HeldByAnother());
  for (const char* arg : {"/S", "/C"}) {
    Exit second = RunExecutable(arg);
    EXPECT_EQ(second.code, 0) << arg;
    EXPECT_EQ(second.stderrText, "") << arg;  // it never looked for a display
  }
  // The first is undisturbed: it still holds the lock.
  platform::InstanceLock probe("TRELVO", "");
  EXPECT_TRUE(probe.HeldByAnother());
}

TEST_F(ExecutableTest, WithoutAFirstInstanceTheProgramGoesOnToLookForADisplay) {
  Exit alone = RunExecutable("/S");
  EXPECT_NE(alone.code, 0);  // no display here: a failure is never reported as success
  EXPECT_NE(alone.stderrText.find("DISPLAY"), std::string::npos) << alone.stderrText;
}

TEST_F(ExecutableTest, DisplayThatCannotBeOpenedIsOneLineAndAFailure) {
  Exit run = RunExecutable("/S", ":4242");  // no such server
  EXPECT_NE(run.code, 0);
  EXPECT_NE(run.stderrText.find(":4242"), std::string::npos) << run.stderrText;
  EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1) << run.stderrText;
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

}  // namespace
