#pragma once

#include "platform/files/file_reader.h"
#include "platform/files/file_updater.h"
#include "platform/files/profile_location.h"

namespace platform {

// A profile file's bytes where it lives: place.path, or, while nothing is there, the legacy file
// (place.legacyPath) the settings used to be kept in. An unusable file at place.path is what the
// user has now, so it stays the answer and the legacy one is not looked at.
WholeFile ReadProfileFile(const ProfilePlace& place);

// Updates the file at place.path, never the legacy one. A file made there starts from the legacy
// file's bytes, so that every value which read before the first save reads the same after it,
// but the one changed; where the update cannot start from those bytes, it starts from none.
bool UpdateProfileFile(const ProfilePlace& place, const FileUpdate& update);

}  // namespace platform
