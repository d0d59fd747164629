#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/win32/wide_text.h"

namespace windows_test {

namespace fs = std::filesystem;

// The platform's UTF-8 name for a path.
inline std::string Utf8(const fs::path& path) {
  return platform::win32::Utf8(path.native());
}

// A fresh folder under the user's temporary folder, removed with everything in it afterwards.
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<unsigned> counter{0};
    // Wine numbers processes from the same few ids in every run: the clock tells runs apart.
    root_ = fs::temp_directory_path() /
            ("trelvo-test-" + std::to_string(GetCurrentProcessId()) + "-" +
             std::to_string(GetTickCount64()) + "-" + std::to_string(counter++));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~TempFolder() {
    // Read-only files would stay behind otherwise.
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_, ignored))
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(root_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const fs::path& Root() const { return root_; }

 private:
  fs::path root_;
};

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The file's bytes; none when it cannot be opened.
inline std::optional<std::string> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// What the system's profile functions read, as UTF-8.
inline std::string SystemReadString(const fs::path& file, const std::string& section,
                                    const std::string& key, const std::string& defaultValue) {
  std::wstring value(4096, L'\0');
  const DWORD length = GetPrivateProfileStringW(
      platform::win32::Wide(section).c_str(), platform::win32::Wide(key).c_str(),
      platform::win32::Wide(defaultValue).c_str(), value.data(), static_cast<DWORD>(value.size()),
      file.c_str());
  value.resize(length);
  return platform::win32::Utf8(value);
}

inline int SystemReadInteger(const fs::path& file, const std::string& section,
                             const std::string& key, int defaultValue) {
  return static_cast<int>(GetPrivateProfileIntW(platform::win32::Wide(section).c_str(),
                                                platform::win32::Wide(key).c_str(), defaultValue,
                                                file.c_str()));
}

inline void SystemWriteString(const fs::path& file, const std::string& section,
                              const std::string& key, const std::string& value) {
  ASSERT_TRUE(WritePrivateProfileStringW(platform::win32::Wide(section).c_str(),
                                         platform::win32::Wide(key).c_str(),
                                         platform::win32::Wide(value).c_str(), file.c_str()))
      << Utf8(file);
}

}  // namespace windows_test
