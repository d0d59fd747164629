#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

namespace testing_support {

// The variable that names the folder bare profile file names live in, which tests point at a
// folder of their own.
#ifdef _WIN32
inline constexpr const char* kProfileFolderVariable = "APPDATA";
#else
inline constexpr const char* kProfileFolderVariable = "XDG_CONFIG_HOME";
#endif

inline std::optional<std::string> GetVariable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// Sets a variable of this process's environment, or unsets it when `value` is null.
inline void SetVariable(const char* name, const char* value) {
#ifdef _WIN32
  // Windows has no empty variables: setting one empty unsets it. The C library passes it on to
  // the system's copy of the environment, which the program's Win32 code reads.
  _putenv_s(name, value ? value : "");
#else
  value ? setenv(name, value, 1) : unsetenv(name);
#endif
}

inline void SetVariable(const char* name, const std::optional<std::string>& value) {
  SetVariable(name, value ? value->c_str() : nullptr);
}

// A new, empty folder in the system's temporary folder, its name `prefix` and a random tail.
inline std::filesystem::path MakeTempFolder(const std::string& prefix) {
  static std::mt19937_64 random{std::random_device{}()};
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (;;) {
    const std::filesystem::path folder = base / (prefix + std::to_string(random()));
    if (std::filesystem::create_directory(folder)) {
      // Private, as mkdtemp makes it: a runtime folder others could enter is not used for the
      // program's lock.
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
      return folder;
    }
  }
}

// A folder of MakeTempFolder's, removed with all it holds when this goes, on every path out of
// a test.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix) : path_(MakeTempFolder(prefix)) {}
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
