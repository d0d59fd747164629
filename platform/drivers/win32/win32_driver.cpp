#include "platform/drivers/win32/win32_driver.h"

namespace platform {

std::unique_ptr<Driver> OpenWin32Driver(std::string& error) {
  error = "the Win32 driver is not written yet";
  return nullptr;
}

}  // namespace platform
