#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/driver.h"
#include "platform/drivers/default_driver.h"

namespace app {

// What the system hands the task at start.
struct TaskStartup {
  std::vector<std::string> args;     // args[0] is the program itself
  std::uintptr_t hPrevInstance = 0;  // nonzero while another instance of the module runs
};

// Opens the driver for this run, for what the run shows; nullptr with a reason when there is
// none. The caller keeps ownership, so tests can read the driver's record afterwards.
using OpenDriver = std::function<platform::Driver*(platform::DriverUse use, std::string& error)>;

// Host: the saver drawn in a window a host program hands over (app/command_line.h).
enum class Mode { Saver, Settings, Host };

struct CommandLine;

// Saver mode when the first argument, upper-cased, is exactly "/S"; settings mode otherwise.
Mode SelectMode();
// The run's mode, decided once: a host's window where the command line names one; the
// settings dialog where it follows the host programs' conventions without one, as any other
// start than "/S" does; else SelectMode's choice, from the command line set for the run.
Mode RunMode(const CommandLine& commandLine);
// What the driver opened for a mode is for.
platform::DriverUse DriverUseFor(Mode mode);

// The whole run: --help and --version answered, or the mode's forms in the mode's order, then
// the message loop. Returns the exit code: 0 on every path of a normal run; nonzero only when
// the host options are wrong or no driver could be opened, each with one line on stderr.
int RunProgram(const TaskStartup& task, const OpenDriver& openDriver);

}  // namespace app
