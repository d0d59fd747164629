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

// The driver for a real run. On Linux: the Wayland driver for the saver where WAYLAND_DISPLAY
// names a compositor with a layer shell; X11 where DISPLAY is set (XWayland on such a
// compositor: the dialog and a host's window are X's); the Wayland driver, with a fullscreen
// toplevel for the saver, where only a compositor is there. nullptr and a one-line reason when
// there is none. A build that leaves a driver out (TRELVO_X11, TRELVO_WAYLAND) takes the
// ways it has.
std::unique_ptr<Driver> OpenDefaultDriver(DriverUse use, std::string& error);

}  // namespace platform
