#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace testing_support {

// A new folder in the temporary folder (TMPDIR where set: the test command sets its own, and
// fails when something is left in it), named `prefix` and six random characters; empty when it
// cannot be made.
inline std::string MakeTempFolder(const std::string& prefix) {
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) base = "/tmp";
  std::string pattern = (base / (prefix + "XXXXXX")).string();
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace testing_support
