#pragma once

#include <string>
#include <string_view>

namespace platform {

// The folder bare profile file names live in. On POSIX: $XDG_CONFIG_HOME when it is an absolute
// path, else $HOME/.config, with the home from the password database when HOME is unset or not
// absolute (hosts may start the program with a bare environment). On Windows: the user's roaming
// application-data folder. Empty when none is known. Implemented per operating system
// (platform/posix/profile_folder.cpp, platform/win32/profile_folder.cpp).
std::string ProfileFolder();

// The folder older versions kept bare profile file names in, read while a file is not in
// ProfileFolder() yet and never written: the Windows directory on Windows, none (empty) on POSIX.
std::string LegacyProfileFolder();

// Whether a profile file name is a path of its own rather than a bare name: one with a "/" in it;
// on Windows also one with a "\" or a drive letter ("C:"). Implemented per operating system.
bool IsPathName(std::string_view fileName);

// The separator a bare name is joined to its folder with: "/" on POSIX, "\" on Windows.
char PathSeparator();

// Where a profile file lives: a path name as it stands, a bare name in ProfileFolder(). Empty
// when no folder is known.
std::string ProfilePath(std::string_view fileName);

// Where a profile file is read and written.
struct ProfilePlace {
  std::string path;        // read and written; empty when no folder is known
  std::string legacyPath;  // read instead while `path` does not exist; empty for none
};

// A path name has no legacy place: it names one file only.
ProfilePlace LocateProfile(std::string_view fileName);

}  // namespace platform
