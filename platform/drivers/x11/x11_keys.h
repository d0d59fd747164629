#pragma once

#include "platform/drivers/x11/x11_xlib.h"

#include <cstdint>

#include "platform/drivers/keysyms/keysym_keys.h"

namespace platform::x11 {

// The key table is the keysyms' own, shared with the Wayland driver.
using keysyms::kUnknownKey;
using keysyms::TypedChar;
using keysyms::VirtualKey;

// The mouse-message flags (mk::) for an X button/modifier state.
std::uint16_t MouseKeyFlags(unsigned int state);

}  // namespace platform::x11
