#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace test {

// A private settings folder for one test: XDG_CONFIG_HOME points into a fresh temporary folder
// while it lives, and everything in it goes afterwards.
class ConfigFolder {
 public:
  ConfigFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "trelvo-config-XXXXXX");
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old;
    setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
  }
  ~ConfigFolder() {
    if (saved_)
      setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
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
