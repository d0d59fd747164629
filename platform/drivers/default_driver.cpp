#include "platform/drivers/default_driver.h"

#include <cstdlib>

#include "platform/drivers/wayland/wayland_driver.h"
#include "platform/drivers/x11/x11_driver.h"
#include "platform/system/environment.h"

namespace platform {

std::unique_ptr<Driver> OpenDefaultDriver(DriverUse use, std::string& error) {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  bool haveWayland = wayland && *wayland && use != DriverUse::HostWindow;
  bool haveX = !DisplayName().empty();
  // The saver needs the layer shell to lie over every client; the dialog's windows are
  // ordinary ones, which XWayland gives with everything X has.
  if (haveWayland && (use == DriverUse::Saver || !haveX)) {
    std::string waylandError;
    if (std::unique_ptr<Driver> driver = OpenWaylandDriver(waylandError, haveX)) return driver;
    if (!haveX) {
      error = waylandError;
      return nullptr;
    }
  }
  if (haveX) return OpenX11Driver(error);
  error = "no display driver is available: neither WAYLAND_DISPLAY nor DISPLAY is set";
  return nullptr;
}

}  // namespace platform
