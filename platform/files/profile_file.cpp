#include "platform/files/profile_file.h"

#include <optional>
#include <string>

namespace platform {

namespace {

// The legacy file's bytes when there is one to stand in for a missing file at place.path.
std::optional<std::string> LegacyBytes(const ProfilePlace& place) {
  if (place.legacyPath.empty()) return std::nullopt;
  if (ReadWholeFile(place.path).state != WholeFile::State::Missing) return std::nullopt;
  WholeFile legacy = ReadWholeFile(place.legacyPath);
  if (legacy.state != WholeFile::State::Read) return std::nullopt;
  return std::move(legacy.bytes);
}

}  // namespace

WholeFile ReadProfileFile(const ProfilePlace& place) {
  WholeFile file = ReadWholeFile(place.path);
  if (file.state == WholeFile::State::Missing && !place.legacyPath.empty())
    file = ReadWholeFile(place.legacyPath);
  return file;
}

bool UpdateProfileFile(const ProfilePlace& place, const FileUpdate& update) {
  const std::optional<std::string> legacy = LegacyBytes(place);
  return UpdateFile(place.path, [&](std::string_view current) -> std::optional<std::string> {
    // Still empty: missing when looked at above, or made empty since, which loses nothing. A
    // legacy file the update cannot start from (a broken UTF-16 one) must not keep every save
    // from being made: the new file then starts empty.
    if (legacy && current.empty())
      if (std::optional<std::string> updated = update(*legacy)) return updated;
    return update(current);
  });
}

}  // namespace platform
