#include "platform/files/profile_location.h"

namespace platform {

// A "\" is an ordinary character of a POSIX file name.
bool IsPathName(std::string_view fileName) {
  return fileName.find('/') != std::string_view::npos;
}

char PathSeparator() {
  return '/';
}

// Profile files have always lived in the user's configuration folder here.
std::string LegacyProfileFolder() {
  return {};
}

}  // namespace platform
