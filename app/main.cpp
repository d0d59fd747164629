#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/command_line.h"
#include "app/identity.h"
#include "app/startup.h"
#include "platform/drivers/default_driver.h"
#include "platform/system/console.h"
#include "platform/system/environment.h"
#include "platform/system/program_arguments.h"
#include "platform/system/single_instance.h"

int main(int argc, char** argv) {
  platform::UseParentConsole();
  app::TaskStartup task;
  task.args = platform::ProgramArguments(argc, argv);
  // A host runs one of us per monitor, and a preview besides, each in a window of its own: the
  // single-instance rule is for the program's own saver and dialog.
  const std::optional<std::string> hostWindow = platform::HostWindowName();
  const app::CommandLine commandLine = app::ParseCommandLine(
      std::span(task.args).subspan(1), hostWindow ? hostWindow->c_str() : nullptr,
      platform::ChooserCommandLine());
  std::optional<platform::SingleInstance> lock;
  if (!commandLine.host) {
    lock.emplace(app::kModuleName, platform::DisplayName());
    if (!lock->Kept())
      std::fprintf(stderr, "trelvo: no private folder for the single-instance lock\n");
    task.hPrevInstance = lock->HeldByAnother() ? 1 : 0;
  }

  std::unique_ptr<platform::Driver> driver;
  try {
    return app::RunProgram(task, [&](platform::DriverUse use, std::string& error) {
      driver = platform::OpenDefaultDriver(use, error);
      return driver.get();
    });
  } catch (const std::exception& error) {
    // A host's window that cannot be had, or a fault in the program's own build (a broken
    // embedded description).
    std::fprintf(stderr, "trelvo: %s\n", error.what());
    return 1;
  }
}
