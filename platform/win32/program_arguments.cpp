/*
 * Reads the arguments as UTF-8 from the system's wide command line, or takes argv unchanged if
 * splitting that line fails.
 */
#include "platform/system/program_arguments.h"

#include <windows.h>
// After <windows.h>, whose types it uses.
#include <shellapi.h>

#include "platform/win32/wide_text.h"

namespace platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> args;
  args.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    args.push_back(win32::Utf8(wide[i]));
  // One block holds the array and its strings, so it is freed once, after the copies.
  LocalFree(wide);
  return args;
}

}  // namespace platform
