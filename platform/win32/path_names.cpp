#include "platform/files/profile_location.h"

namespace platform {

bool IsPathName(std::string_view fileName) {
  if (fileName.find_first_of("/\\") != std::string_view::npos) return true;
  // "C:name" names a file in drive C's current folder, not in the profile folder.
  const char drive = fileName.empty() ? '\0' : static_cast<char>(fileName[0] | 0x20);
  return fileName.size() >= 2 && drive >= 'a' && drive <= 'z' && fileName[1] == ':';
}

char PathSeparator() {
  return '\\';
}

}  // namespace platform
