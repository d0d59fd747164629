#include "tests/support/test_environment.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/files/profile_location.h"
#include "tests/support/config_folder.h"

namespace {

// The system's copy of the environment, which the program's Win32 code reads; nothing when the
// variable is not set.
std::optional<std::wstring> SystemVariable(const wchar_t* name) {
  wchar_t value[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::nullopt;
  return std::wstring(value, length);
}

// The settings tests give the program a profile folder of their own through the environment: a
// variable set there that did not reach the system's copy would leave the program reading and
// writing the user's own settings.
TEST(TestEnvironment, VariablesReachTheSystemsCopy) {
  testing_support::SetVariable("TRELVO_PROBE", "C:\\somewhere else");
  EXPECT_EQ(SystemVariable(L"TRELVO_PROBE"), L"C:\\somewhere else");
  testing_support::SetVariable("TRELVO_PROBE", nullptr);
  EXPECT_EQ(SystemVariable(L"TRELVO_PROBE"), std::nullopt);
  EXPECT_EQ(std::getenv("TRELVO_PROBE"), nullptr);
}

// The profile folder takes APPDATA first, as on Linux XDG_CONFIG_HOME, so that each test has one
// of its own: the tests run side by side in one Wine prefix, whose own folder they would share.
TEST(TestEnvironment, AConfigFolderIsTheProfileFolderWhileItLives) {
  const std::optional<std::wstring> before = SystemVariable(L"APPDATA");
  std::filesystem::path root;
  {
    const test::ConfigFolder folder;
    root = folder.Root();
    EXPECT_TRUE(std::filesystem::is_directory(root));
    EXPECT_EQ(SystemVariable(L"APPDATA"), root.wstring());
    EXPECT_EQ(std::filesystem::path(platform::ProfileFolder()), root);
  }
  EXPECT_EQ(SystemVariable(L"APPDATA"), before);
  EXPECT_FALSE(std::filesystem::exists(root));
}

}  // namespace
