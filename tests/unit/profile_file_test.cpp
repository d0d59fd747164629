/*
 * Checks how a settings file is chosen, read and saved when it may exist in a user folder, in a
 * legacy folder, or in neither. The fixture builds both folders under a fresh temporary directory,
 * and the tests put files there and compare bytes after ReadProfileFile or UpdateProfileFile.
 * Reading falls back to the legacy file when the user's is missing, and saving writes the user's
 * file and leaves the legacy one as it was. A separate test covers how a name is turned into such
 * a pair of paths.
 */
#include "platform/files/profile_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

// ProfilePlace carries its paths as UTF-8 in plain strings. Going through u8string keeps the
// result independent of the system's narrow encoding; Path is the way back.
std::string Utf8(const fs::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

fs::path Path(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Two folders of a fresh temporary one: the user's and the legacy one.
class ProfileFileTest : public ::testing::Test {
 protected:
  ProfileFileTest() {
    // Shared by all fixtures in the process, so two created within the same clock tick still get
    // different folders.
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    root_ = fs::temp_directory_path() /
            ("trelvo-profile-test-" + std::to_string(ticks) + "-" + std::to_string(counter++));
    fs::create_directories(root_ / "user");
    fs::create_directories(root_ / "legacy");
  }
  ~ProfileFileTest() override {
    std::error_code ignored;
    // The overload with an error code does not throw for file system errors; an exception leaving
    // a destructor would end the whole test run.
    fs::remove_all(root_, ignored);
  }

  // The constructor makes the folders but not the files, so each test starts with both files
  // missing.
  fs::path UserFile() const { return root_ / "user" / "Morvalen.INI"; }
  fs::path LegacyFile() const { return root_ / "legacy" / "Morvalen.INI"; }
  ProfilePlace Place() const { return {Utf8(UserFile()), Utf8(LegacyFile())}; }

  static void Write(const fs::path& path, const std::string& bytes) {
    // Binary mode keeps line ends untranslated. The temporary stream closes at the end of the
    // statement, so the bytes are written out before the next step reads them.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::optional<std::string> Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // No value means the file could not be opened, which stays distinct from an existing file of
    // no bytes.
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  fs::path root_;
};

TEST_F(ProfileFileTest, TheLegacyFileIsReadOnlyWhileTheUsersIsMissing) {
  const struct {
    const char* name;
    std::optional<std::string> user;  // none: no file; "/": a folder in its place
    std::optional<std::string> legacy;
    // Missing and Unusable both come with empty bytes, so the state is what tells them apart from
    // an empty file that was read.
    WholeFile::State state;
    std::string bytes;
  } cases[] = {
      {"the user's file", "user", "legacy", WholeFile::State::Read, "user"},
      {"an empty file of the user's", "", "legacy", WholeFile::State::Read, ""},
      {"only the legacy file", std::nullopt, "legacy", WholeFile::State::Read, "legacy"},
      {"neither", std::nullopt, std::nullopt, WholeFile::State::Missing, ""},
      {"a folder in the user's file's place", "/", "legacy", WholeFile::State::Unusable, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // remove_all rather than remove, since an earlier case may have left a folder here; a path
    // that does not exist is no error.
    fs::remove_all(UserFile());
    fs::remove_all(LegacyFile());
    if (c.user == "/")
      fs::create_directory(UserFile());
    else if (c.user)
      Write(UserFile(), *c.user);
    if (c.legacy) Write(LegacyFile(), *c.legacy);
    const WholeFile file = ReadProfileFile(Place());
    EXPECT_EQ(file.state, c.state);
    EXPECT_EQ(file.bytes, c.bytes);
  }
  // Without a legacy place the user's file is all there is.
  fs::remove_all(UserFile());
  // The last case left a legacy file on disk, so Missing also shows that an empty legacy path is
  // not replaced by some default.
  EXPECT_EQ(ReadProfileFile({Utf8(UserFile()), ""}).state, WholeFile::State::Missing);
}

TEST_F(ProfileFileTest, AFirstSaveStartsFromTheLegacyFileAndLeavesIt) {
  // Adds one mark to whatever text it is given, so the saved file shows both where the save
  // started from and how often it ran: legacy, then legacy+, then legacy++.
  const auto append = [](std::string_view current) {
    return std::optional<std::string>(std::string(current) + "+");
  };
  Write(LegacyFile(), "legacy");
  EXPECT_TRUE(UpdateProfileFile(Place(), append));
  EXPECT_EQ(Read(UserFile()), "legacy+");
  EXPECT_EQ(Read(LegacyFile()), "legacy");
  // Later saves start from the user's file.
  EXPECT_TRUE(UpdateProfileFile(Place(), append));
  EXPECT_EQ(Read(UserFile()), "legacy++");
  // An empty file of the user's is theirs, not a missing one.
  Write(UserFile(), "");
  EXPECT_TRUE(UpdateProfileFile(Place(), append));
  EXPECT_EQ(Read(UserFile()), "+");
  // A legacy file the update cannot start from does not keep the save from being made.
  fs::remove(UserFile());
  // Refuses any text but an empty one. Given the legacy text it returns nothing, so the result
  // "fresh" can only come from a call with empty text.
  EXPECT_TRUE(UpdateProfileFile(Place(), [](std::string_view current) {
    return current.empty() ? std::optional<std::string>("fresh") : std::nullopt;
  }));
  EXPECT_EQ(Read(UserFile()), "fresh");
  EXPECT_EQ(Read(LegacyFile()), "legacy");
  // A save that gives up makes nothing.
  fs::remove(UserFile());
  // Refuses empty text as well, so no starting point is left and the update has to report failure
  // without creating the file.
  EXPECT_FALSE(
      UpdateProfileFile(Place(), [](std::string_view) { return std::optional<std::string>(); }));
  EXPECT_FALSE(fs::exists(UserFile()));
}

TEST(ProfileLocationTest, PathNamesStandAsTheyAreAndBareNamesGoInTheProfileFolder) {
#ifdef _WIN32
  constexpr bool kWindows = true;
#else
  constexpr bool kWindows = false;
#endif
  const struct {
    const char* name;
    // Two expectations per name, because a backslash or a drive prefix makes a path on Windows but
    // is an ordinary character elsewhere.
    bool pathOnWindows;
    bool pathElsewhere;
  } cases[] = {
      {"Morvalen.INI", false, false}, {"dir/Morvalen.INI", true, true},
      {"/etc/a.ini", true, true},     {"dir\\Morvalen.INI", true, false},
      {"C:a.ini", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool isPath = kWindows ? c.pathOnWindows : c.pathElsewhere;
    EXPECT_EQ(IsPathName(c.name), isPath);
    const ProfilePlace place = LocateProfile(c.name);
    if (isPath) {
      EXPECT_EQ(place.path, c.name);
      // Where no profile folder can be determined there is nothing to compare with, so the check
      // is skipped.
      EXPECT_EQ(place.legacyPath, "");
    } else if (!ProfileFolder().empty()) {
      // Compared as paths rather than strings, so a different separator between folder and name
      // does not matter on Windows.
      EXPECT_EQ(Path(place.path), Path(ProfileFolder()) / c.name);
    }
  }
  EXPECT_EQ(LocateProfile("").path, "");
  // Only Windows has a folder the settings were kept in before.
  EXPECT_EQ(LegacyProfileFolder().empty(), !kWindows);
}

}  // namespace
}  // namespace platform
