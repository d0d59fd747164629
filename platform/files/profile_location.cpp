#include "platform/files/profile_location.h"

namespace platform {

std::string ProfilePath(std::string_view fileName) {
  if (fileName.find('/') != std::string_view::npos) return std::string(fileName);
  std::string folder = ProfileFolder();
  if (folder.empty() || fileName.empty()) return {};
  if (folder.back() != '/') folder += '/';
  return folder + std::string(fileName);
}

}  // namespace platform
