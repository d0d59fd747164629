#pragma once

namespace platform {

// Lets --help, --version and error lines reach the terminal the program was started from. A
// Windows program without a console of its own (a screen saver) has no standard streams unless
// they were redirected: there it writes to its parent's console, when it has one. On POSIX it
// opens the standard descriptors a launcher left closed on /dev/null, so that nothing opened
// later takes their numbers. Called first thing. Implemented per operating system.
void UseParentConsole();

}  // namespace platform
