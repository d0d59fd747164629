#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The new contents of a file, made from its current ones (empty when it does not exist yet);
// none to give up.
using FileUpdate = std::function<std::optional<std::string>(std::string_view current)>;

// Replaces the file at `path` with update(current contents), so that it is either whole as it
// was or whole as updated, never in between, even across a crash. Its folder is created when
// missing; a symlink is followed and its target replaced, the link staying a link, but for a
// link another user made in a folder others can write, which is not followed (the update fails
// and says so on standard error). The file's permission bits (and owner, where allowed) are
// kept, and are the new file's before its contents are written. A new file gets 0666 less the
// umask, as any file the user creates does; the private folder it is made in keeps it to the
// user. What writers that died left beside the file is removed, if it is the user's own. On
// Windows the file keeps its attributes and security instead, a read-only one is not replaced
// and a link to nothing is not written through. False on any failure, and then the old file is
// untouched and nothing is left behind. Implemented per operating system
// (platform/posix/file_updater.cpp, platform/win32/file_updater.cpp).
bool UpdateFile(const std::string& path, const FileUpdate& update);

}  // namespace platform
