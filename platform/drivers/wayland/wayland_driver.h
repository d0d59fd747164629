#pragma once

#include <memory>
#include <string>

#include "platform/core/driver.h"

namespace platform {

// Opens the compositor WAYLAND_DISPLAY names; nullptr with a one-line reason when it cannot be
// opened. With `needToplevels`, a compositor without xdg toplevels (which the dialog is) is
// refused too, so that the caller can take another way to the screen. Without the layer shell
// the saver's window is a fullscreen toplevel, which says so on stderr.
std::unique_ptr<Driver> OpenWaylandDriver(std::string& error, bool needToplevels);

}  // namespace platform
