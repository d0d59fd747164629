#include "platform/drivers/default_driver.h"
#include "platform/drivers/win32/win32_driver.h"

namespace platform {

std::unique_ptr<Driver> OpenDefaultDriver(DriverUse, std::string& error) {
  return OpenWin32Driver(error);
}

}  // namespace platform
