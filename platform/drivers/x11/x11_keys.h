#pragma once

#include "platform/drivers/x11/x11_xlib.h"

#include <cstdint>

#include "platform/drivers/keysyms/keysym_keys.h"

namespace platform::x11 {

// The key table is the keysyms' own, shared with the Wayland driver.
using keysyms::IsAltKey;
using keysyms::kUnknownKey;
using keysyms::TypedChar;
using keysyms::VirtualKey;

// The mouse-message flags (mk::) for an X button/modifier state.
std::uint16_t MouseKeyFlags(unsigned int state);
// The flag of one X button (1 left, 2 middle, 3 right); 0 for any other.
std::uint16_t ButtonFlag(unsigned int button);

}  // namespace platform::x11
