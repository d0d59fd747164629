#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "app/identity.h"
#include "app/startup.h"
#include "platform/drivers/default_driver.h"
#include "platform/posix/instance_lock.h"

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  platform::InstanceLock lock(app::kModuleName, display ? display : "");
  if (lock.Path().empty())
    std::fprintf(stderr, "trelvo: no private folder for the single-instance lock\n");
  app::TaskStartup task;
  task.args.assign(argv, argv + argc);
  task.hPrevInstance = lock.HeldByAnother() ? 1 : 0;

  std::unique_ptr<platform::Driver> driver;
  try {
    return app::RunProgram(task, [&](std::string& error) {
      driver = platform::OpenDefaultDriver(error);
      return driver.get();
    });
  } catch (const std::exception& error) {
    // Only a fault in the program's own build (a broken embedded description) gets here.
    std::fprintf(stderr, "trelvo: %s\n", error.what());
    return 1;
  }
}
