#pragma once

#include <memory>
#include <string>

#include "platform/core/driver.h"

namespace platform {

// Opens the compositor WAYLAND_DISPLAY names; nullptr with a one-line reason when it cannot be
// opened. With `needLayerShell`, a compositor without the layer shell is refused too, so that
// the caller can take another way to the screen; without, the saver's window is a fullscreen
// toplevel there, which says so on stderr.
std::unique_ptr<Driver> OpenWaylandDriver(std::string& error, bool needLayerShell);

}  // namespace platform
