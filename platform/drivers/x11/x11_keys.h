#pragma once

#include "platform/drivers/x11/x11_xlib.h"

#include <cstdint>

namespace platform::x11 {

// The virtual-key code of a key, from the key's unshifted keysym (so Shift+Tab is Tab and
// Shift+1 is '1'). Keys without a code of their own give kUnknownKey: every key still reaches
// the program as a key message.
inline constexpr std::uint16_t kUnknownKey = 0xFF;
std::uint16_t VirtualKey(KeySym keysym);

// Whether the key is an Alt key itself: pressing it is a system key already.
bool IsAltKey(KeySym keysym);

// The character a key message carries for the keysym XLookupString reported and the bytes it
// produced; 0 when the key types none.
std::uint8_t TypedChar(KeySym keysym, const char* text, int length);

// The mouse-message flags (mk::) for an X button/modifier state.
std::uint16_t MouseKeyFlags(unsigned int state);
// The flag of one X button (1 left, 2 middle, 3 right); 0 for any other.
std::uint16_t ButtonFlag(unsigned int button);

}  // namespace platform::x11
