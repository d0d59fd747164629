#pragma once

#include <string>

namespace platform::wayland {

// Why the Wayland client library or xkbcommon cannot be had (missing, or without a function
// the driver calls), loading them if not yet done; empty when both are there.
std::string LibraryProblem();

}  // namespace platform::wayland
