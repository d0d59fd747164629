#pragma once

#include <memory>
#include <string>

#include "platform/core/driver.h"

namespace platform {

// The driver on the Win32 desktop the program runs in. nullptr and a one-line reason when the
// system refuses what it needs (a window class).
std::unique_ptr<Driver> OpenWin32Driver(std::string& error);

}  // namespace platform
