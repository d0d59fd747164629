#pragma once

#include <memory>
#include <string>

#include "platform/core/driver.h"

namespace platform {

// What the run shows, which decides the way to the screen where there is more than one. The
// default driver's table of ways has a column for each, in this order.
enum class DriverUse {
  Saver,       // the saver's own window over every output
  Settings,    // the dialog and whatever it shows, its preview among them
  HostWindow,  // a window a host program (an X screen-saver daemon) hands over
};

// The driver for a real run. On Linux: the Wayland driver where WAYLAND_DISPLAY names a
// compositor that can show the use (the saver on layer surfaces, else on fullscreen toplevels;
// the dialog on toplevels), whatever DISPLAY says; X11 where DISPLAY is set and that cannot be
// had, and always for a host's window. nullptr and a one-line reason when there is none. A build
// that leaves a driver out (TRELVO_X11, TRELVO_WAYLAND) takes the ways it has.
std::unique_ptr<Driver> OpenDefaultDriver(DriverUse use, std::string& error);

}  // namespace platform
