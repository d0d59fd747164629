#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/drivers/headless/headless_driver.h"

namespace test {

// Runs the whole program on a headless driver with the given arguments (without the program
// path). The driver's script decides what happens; returns the exit code. `use`, if given, is
// what the program opened the driver for.
inline int RunTrelvo(platform::HeadlessDriver& driver, std::vector<std::string> args,
                     std::uintptr_t prevInstance = 0, int* driversOpened = nullptr,
                     std::optional<platform::DriverUse>* use = nullptr) {
  app::TaskStartup task;
  task.args = {"/usr/bin/trelvo"};
  task.args.insert(task.args.end(), args.begin(), args.end());
  task.hPrevInstance = prevInstance;
  return app::RunProgram(task, [&](platform::DriverUse asked, std::string&) {
    if (driversOpened) ++*driversOpened;
    if (use) *use = asked;
    return &driver;
  });
}

constexpr platform::Micros Ms(long long ms) {
  return ms * 1000;
}

}  // namespace test
