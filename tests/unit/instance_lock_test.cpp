#include "platform/posix/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/system/single_instance.h"
#include "tests/support/test_environment.h"

namespace {

namespace fs = std::filesystem;
using platform::InstanceLock;

TEST(InstanceLockName, IsPerDisplayWithoutScreenNumberAndStaysInTheFolder) {
  struct Case {
    const char* display;
    const char* name;
  };
  const Case cases[] = {
      {":0", "TRELVO-:0.lock"},
      {":0.1", "TRELVO-:0.lock"},
      {"host.example:10.0", "TRELVO-host.example:10.lock"},
      {"", "TRELVO.lock"},
      {"/tmp/launch/org.x:0", "TRELVO-_tmp_launch_org.x:0.lock"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InstanceLock::FileName("TRELVO", c.display), c.name) << c.display;
}

// Each test gets its own runtime folder, and its own TMPDIR for the private fallback folder,
// which it shares with no other test run and removes.
class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = testing_support::MakeTempFolder("trelvo-lock-unit-").string();
    temp_ = testing_support::MakeTempFolder("trelvo-lock-temp-").string();
    display_ = ":lock-test-" + std::to_string(getpid());
    savedRuntime_ = testing_support::GetVariable("XDG_RUNTIME_DIR");
    savedTemp_ = testing_support::GetVariable("TMPDIR");
    setenv("TMPDIR", temp_.c_str(), 1);
  }
  void TearDown() override {
    testing_support::SetVariable("XDG_RUNTIME_DIR", savedRuntime_);
    testing_support::SetVariable("TMPDIR", savedTemp_);
    fs::remove_all(base_);
    fs::remove_all(temp_);
  }
  std::string Fallback() const { return temp_ + "/trelvo-" + std::to_string(getuid()); }

  std::string base_;
  std::string temp_;
  std::string display_;
  std::optional<std::string> savedRuntime_;
  std::optional<std::string> savedTemp_;
};

TEST_F(InstanceLockTest, UnusableRuntimeFolderFallsBackToThePrivateFolder) {
  struct Case {
    const char* what;
    std::function<std::string(const std::string& base, const std::string& name)> prepare;
  };
  const Case cases[] = {
      {"missing", [](const std::string& base, const std::string&) { return base + "/none"; }},
      {"a file",
       [](const std::string& base, const std::string&) {
         std::ofstream(base + "/file") << "x";
         return base + "/file";
       }},
      {"lock path a folder",
       [](const std::string& base, const std::string& name) {
         fs::create_directories(base + "/run/" + name);
         fs::permissions(base + "/run", fs::perms::owner_all);
         return base + "/run";
       }},
      {"lock path a symlink",
       [](const std::string& base, const std::string& name) {
         fs::create_directory(base + "/run");
         fs::permissions(base + "/run", fs::perms::owner_all);
         fs::create_symlink(base + "/elsewhere", base + "/run/" + name);
         return base + "/run";
       }},
      {"open to the group",
       [](const std::string& base, const std::string&) {
         fs::create_directory(base + "/run");
         chmod((base + "/run").c_str(), 0770);
         return base + "/run";
       }},
      {"readable by others",
       [](const std::string& base, const std::string&) {
         fs::create_directory(base + "/run");
         chmod((base + "/run").c_str(), 0705);
         return base + "/run";
       }},
      {"a link to a private folder",
       [](const std::string& base, const std::string&) {
         fs::create_directory(base + "/real");
         fs::permissions(base + "/real", fs::perms::owner_all);
         fs::create_directory_symlink(base + "/real", base + "/run");
         return base + "/run";
       }},
  };
  const std::string name = InstanceLock::FileName("TRELVO", display_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(base_);
    fs::create_directory(base_);
    setenv("XDG_RUNTIME_DIR", c.prepare(base_, name).c_str(), 1);
    InstanceLock first("TRELVO", display_);
    EXPECT_FALSE(first.HeldByAnother());
    EXPECT_EQ(first.Path(), Fallback() + "/" + name);
    InstanceLock second("TRELVO", display_);
    EXPECT_TRUE(second.HeldByAnother()) << "the rule still holds";
    EXPECT_FALSE(fs::exists(base_ + "/elsewhere")) << "nothing made through a link";
  }
}

TEST_F(InstanceLockTest, RuntimeFolderOfAnotherUserIsNotUsed) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to hand a folder to another user";
  fs::create_directory(base_ + "/run");
  fs::permissions(base_ + "/run", fs::perms::owner_all);
  ASSERT_EQ(chown((base_ + "/run").c_str(), 65534, 65534), 0);
  setenv("XDG_RUNTIME_DIR", (base_ + "/run").c_str(), 1);
  InstanceLock lock("TRELVO", display_);
  EXPECT_FALSE(lock.HeldByAnother());
  EXPECT_EQ(lock.Path().rfind(Fallback() + "/", 0), 0u) << lock.Path();
}

TEST_F(InstanceLockTest, PrivateRuntimeFolderHoldsOneLockPerDisplay) {
  fs::create_directory(base_ + "/run");
  fs::permissions(base_ + "/run", fs::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", (base_ + "/run").c_str(), 1);
  InstanceLock first("TRELVO", ":1");
  InstanceLock otherDisplay("TRELVO", ":2");
  InstanceLock otherScreen("TRELVO", ":1.1");
  EXPECT_EQ(first.Path(), base_ + "/run/TRELVO-:1.lock");
  EXPECT_FALSE(first.HeldByAnother());
  EXPECT_FALSE(otherDisplay.HeldByAnother()) << "another display is another instance";
  EXPECT_TRUE(otherScreen.HeldByAnother()) << "another screen of the same display is not";
}

// What the program sees through the portable interface: the lock is kept, a second instance finds
// it held, and it is free again once its holder is gone.
TEST_F(InstanceLockTest, SingleInstanceHoldsTheLockForItsLifetime) {
  fs::create_directory(base_ + "/run");
  fs::permissions(base_ + "/run", fs::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", (base_ + "/run").c_str(), 1);
  std::optional<platform::SingleInstance> first(std::in_place, "TRELVO", display_);
  EXPECT_TRUE(first->Kept());
  EXPECT_FALSE(first->HeldByAnother());
  EXPECT_TRUE(platform::SingleInstance("TRELVO", display_).HeldByAnother());
  first.reset();
  EXPECT_FALSE(platform::SingleInstance("TRELVO", display_).HeldByAnother());
}

}  // namespace
