// Where the settings file lives on Windows: the user's roaming application data, with the
// Windows directory's file read while the user has none yet, and never written.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/files/ini_file.h"
#include "platform/files/profile_location.h"
#include "tests/windows/windows_files.h"

namespace {

using windows_test::ReadBytes;
using windows_test::Utf8;
using windows_test::WriteBytes;
namespace fs = std::filesystem;

fs::path WindowsFolder() {
  wchar_t folder[MAX_PATH + 1];
  const UINT length = GetWindowsDirectoryW(folder, MAX_PATH + 1);
  return std::wstring(folder, length);
}

fs::path RoamingFolder() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetEnvironmentVariableW(L"APPDATA", folder, MAX_PATH + 1);
  return std::wstring(folder, length);
}

// The file at `path` taken away for one test and put back afterwards as it was, so that the
// test starts without one and leaves the prefix as it found it.
class SetAside {
 public:
  explicit SetAside(fs::path path) : path_(std::move(path)), saved_(ReadBytes(path_)) {
    fs::remove(path_);
  }
  ~SetAside() {
    std::error_code ignored;
    fs::remove(path_, ignored);
    if (saved_) WriteBytes(path_, *saved_);
  }
  SetAside(const SetAside&) = delete;
  SetAside& operator=(const SetAside&) = delete;

 private:
  fs::path path_;
  std::optional<std::string> saved_;
};

class LegacyProfileTest : public ::testing::Test {
 protected:
  const fs::path profile_ = RoamingFolder() / "Morvalen.INI";
  const fs::path legacy_ = WindowsFolder() / "Morvalen.INI";
  SetAside profileAside_{profile_};
  SetAside legacyAside_{legacy_};
};

TEST_F(LegacyProfileTest, BareNamesLiveInTheRoamingFolderAndPathsAsTheyStand) {
  ASSERT_FALSE(RoamingFolder().empty());
  EXPECT_EQ(CompareStringOrdinal(platform::win32::Wide(platform::ProfileFolder()).c_str(), -1,
                                 RoamingFolder().c_str(), -1, TRUE),
            CSTR_EQUAL);
  const platform::ProfilePlace bare = platform::LocateProfile("Morvalen.INI");
  EXPECT_EQ(bare.path, platform::ProfilePath("Morvalen.INI"));
  EXPECT_EQ(bare.path, platform::ProfileFolder() + "\\Morvalen.INI");
  EXPECT_EQ(bare.legacyPath, Utf8(legacy_));
  for (const char* path :
       {"C:\\x\\a.ini", "x/a.ini", "x\\a.ini", "C:a.ini", "\\\\server\\s\\a.ini"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(platform::ProfilePath(path), path);
    EXPECT_EQ(platform::LocateProfile(path).legacyPath, "");
  }
}

TEST_F(LegacyProfileTest, TheWindowsDirectorysFileIsReadUntilTheUserHasOne) {
  const std::string legacyBytes = "; kept by an older version\r\n[Config]\r\nSpeed=3\r\n";
  WriteBytes(legacy_, legacyBytes);
  platform::TIniFile file("Morvalen.INI");
  EXPECT_EQ(file.ReadInteger("Config", "Speed", 10), 3);
  EXPECT_FALSE(fs::exists(profile_));

  // The first save starts from it, so that what read before reads the same.
  file.WriteInteger("Config", "Speed", 7);
  EXPECT_EQ(ReadBytes(profile_), "; kept by an older version\r\n[Config]\r\nSpeed=7\r\n");
  EXPECT_EQ(ReadBytes(legacy_), legacyBytes);
  EXPECT_EQ(file.ReadInteger("Config", "Speed", 10), 7);

  // From now on the user's file is the settings, whatever it holds.
  WriteBytes(profile_, "[Other]\r\n");
  EXPECT_EQ(file.ReadInteger("Config", "Speed", 10), 10);
}

TEST_F(LegacyProfileTest, WithoutEitherFileTheDefaultsRead) {
  platform::TIniFile file("Morvalen.INI");
  EXPECT_EQ(file.ReadInteger("Config", "Speed", 10), 10);
  file.WriteInteger("Config", "Speed", 4);
  EXPECT_EQ(ReadBytes(profile_), "[Config]\nSpeed=4\n");
  EXPECT_FALSE(fs::exists(legacy_));
}

}  // namespace
