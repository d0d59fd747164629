#pragma once

#include <memory>
#include <string>

#include "platform/core/driver.h"

namespace platform {

// Opens the display named by DISPLAY; nullptr with a one-line reason when it cannot be opened.
std::unique_ptr<Driver> OpenX11Driver(std::string& error);

}  // namespace platform
