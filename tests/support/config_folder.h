#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "tests/support/test_environment.h"

namespace test {

// A private settings folder for one test: XDG_CONFIG_HOME (APPDATA on Windows) points into a fresh
// temporary folder while it lives, and everything in it goes afterwards.
class ConfigFolder {
 public:
  ConfigFolder()
      : root_(testing_support::MakeTempFolder("trelvo-config-")),
        saved_(testing_support::GetVariable(testing_support::kProfileFolderVariable)) {
    testing_support::SetVariable(testing_support::kProfileFolderVariable, root_.string().c_str());
  }
  ~ConfigFolder() {
    testing_support::SetVariable(testing_support::kProfileFolderVariable, saved_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ConfigFolder(const ConfigFolder&) = delete;
  ConfigFolder& operator=(const ConfigFolder&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path SettingsFile() const { return root_ / "Morvalen.INI"; }

  void WriteSettings(const std::string& bytes) const {
    std::ofstream(SettingsFile(), std::ios::binary) << bytes;
  }
  // The file's bytes; nothing when there is no such file.
  std::optional<std::string> ReadSettings() const {
    std::ifstream in(SettingsFile(), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

 private:
  std::filesystem::path root_;
  std::optional<std::string> saved_;
};

}  // namespace test
