#include "platform/drivers/default_driver.h"

#include "platform/drivers/x11/x11_driver.h"
#include "platform/system/environment.h"

namespace platform {

std::unique_ptr<Driver> OpenDefaultDriver(std::string& error) {
  if (!DisplayName().empty()) return OpenX11Driver(error);
  error = "no display driver is available: DISPLAY is not set";
  return nullptr;
}

}  // namespace platform
