#pragma once

#include <memory>
#include <string>

#include "platform/core/driver.h"

namespace platform {

// The driver for a real run: X11 when DISPLAY is set. nullptr and a one-line reason otherwise.
std::unique_ptr<Driver> OpenDefaultDriver(std::string& error);

}  // namespace platform
