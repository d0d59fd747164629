#pragma once

#include <cstdint>

namespace platform::keysyms {

// Keysyms are one numbering for X and for xkbcommon, so both drivers look keys up here, with
// no Xlib in it.
using Keysym = std::uint32_t;

// The virtual-key code of a key, from the key's unshifted keysym (so Shift+Tab is Tab and
// Shift+1 is '1'). Keys without a code of their own give kUnknownKey: every key still reaches
// the program as a key message.
inline constexpr std::uint16_t kUnknownKey = 0xFF;
std::uint16_t VirtualKey(Keysym keysym);

// Whether the keysym is one of the numeric pad's digits or its decimal point, whose meaning
// Num Lock decides.
bool IsKeypadDigit(Keysym keysym);

// The character a key message carries for the keysym in effect and the Latin-1 bytes the key
// produced; 0 when the key types none.
std::uint8_t TypedChar(Keysym keysym, const char* text, int length);

}  // namespace platform::keysyms
