#include "platform/files/profile_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace platform {

namespace {

bool IsAbsolute(const char* path) {
  return path && path[0] == '/';
}

std::string PasswordHome() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !IsAbsolute(found->pw_dir))
    return {};
  return found->pw_dir;
}

}  // namespace

std::string ProfileFolder() {
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  if (IsAbsolute(configHome)) return configHome;
  const char* home = std::getenv("HOME");
  std::string base = IsAbsolute(home) ? std::string(home) : PasswordHome();
  if (base.empty()) return {};
  if (base.back() != '/') base += '/';
  return base + ".config";
}

}  // namespace platform
