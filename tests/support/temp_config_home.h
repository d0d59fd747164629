#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/test_environment.h"

namespace testing_support {

// A private place for the user's configuration during one test: XDG_CONFIG_HOME (APPDATA on
// Windows) points at Root()/config and HOME at Root()/home, neither created yet. The environment
// is restored and everything removed afterwards, so no test touches the real configuration.
class TempConfigHome {
 public:
  TempConfigHome()
      : savedConfigHome_(GetVariable(kProfileFolderVariable)),
        savedHome_(GetVariable("HOME")),
        root_(MakeTempFolder("trelvo-config-test-").string()) {
    SetVariable(kProfileFolderVariable, ConfigFolder().c_str());
    SetVariable("HOME", (root_ + "/home").c_str());
  }
  ~TempConfigHome() {
    SetVariable(kProfileFolderVariable, savedConfigHome_);
    SetVariable("HOME", savedHome_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempConfigHome(const TempConfigHome&) = delete;
  TempConfigHome& operator=(const TempConfigHome&) = delete;

  const std::string& Root() const { return root_; }
  std::string ConfigFolder() const { return root_ + "/config"; }
  std::string SettingsPath() const { return ConfigFolder() + "/Morvalen.INI"; }

 private:
  std::optional<std::string> savedConfigHome_;
  std::optional<std::string> savedHome_;
  std::string root_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Everything below `root`: each entry's kind, link target or bytes, and permission bits, so
// that a comparison shows any byte changed, anything left behind and anything replaced.
inline std::map<std::string, std::string> Snapshot(const std::string& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const fs::file_status status = entry.symlink_status();
    std::string description = std::to_string(static_cast<int>(status.permissions())) + " ";
    if (fs::is_symlink(status))
      description += "link " + fs::read_symlink(entry.path()).string();
    else if (fs::is_regular_file(status))
      description += "file " + ReadBytes(entry.path().string());
    else if (fs::is_directory(status))
      description += "folder";
    else
      description += "other";
    entries[entry.path().string()] = description;
  }
  return entries;
}

}  // namespace testing_support
