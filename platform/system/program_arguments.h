#pragma once

#include <string>
#include <vector>

namespace platform {

// The arguments the program was started with, the program itself first, as UTF-8. On POSIX they
// are main's own; Windows hands main its arguments in the ANSI code page, so there they come from
// the system's wide command line. Implemented per operating system.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace platform
