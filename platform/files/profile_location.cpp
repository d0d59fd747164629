/*
 * Turns a profile file name into paths: a path name passes through unchanged, a bare one is joined
 * to its folder.
 */
#include "platform/files/profile_location.h"

namespace platform {

namespace {

std::string InFolder(std::string folder, std::string_view fileName) {
  // An unknown folder must give no path: joined anyway, the name would land in the root, and
  // back() needs a character.
  if (folder.empty() || fileName.empty()) return {};
  if (folder.back() != '/' && folder.back() != PathSeparator()) folder += PathSeparator();
  return folder + std::string(fileName);
}

}  // namespace

std::string ProfilePath(std::string_view fileName) {
  if (IsPathName(fileName)) return std::string(fileName);
  return InFolder(ProfileFolder(), fileName);
}

ProfilePlace LocateProfile(std::string_view fileName) {
  if (IsPathName(fileName)) return {std::string(fileName), {}};
  return {InFolder(ProfileFolder(), fileName), InFolder(LegacyProfileFolder(), fileName)};
}

}  // namespace platform
