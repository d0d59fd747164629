#include "platform/drivers/default_driver.h"

#include <cstdlib>

#include "platform/drivers/x11/x11_driver.h"

namespace platform {

std::unique_ptr<Driver> OpenDefaultDriver(std::string& error) {
  const char* display = std::getenv("DISPLAY");
  if (display && *display) return OpenX11Driver(error);
  error = "no display driver is available: DISPLAY is not set";
  return nullptr;
}

}  // namespace platform
