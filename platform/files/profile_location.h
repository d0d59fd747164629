#pragma once

#include <string>
#include <string_view>

namespace platform {

// The folder bare profile file names live in: $XDG_CONFIG_HOME when it is an absolute path,
// else $HOME/.config, with the home from the password database when HOME is unset or not
// absolute (hosts may start the program with a bare environment). Empty when no home is known.
// Implemented per operating system (platform/posix/profile_folder.cpp).
std::string ProfileFolder();

// Where a profile file lives: a name with a "/" in it as it stands, a bare name in
// ProfileFolder(). Empty when no folder is known.
std::string ProfilePath(std::string_view fileName);

}  // namespace platform
