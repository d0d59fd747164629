#pragma once

namespace platform {

// The character the user's locale writes between the whole and the fractional part of a
// number; '.' where the locale uses more than one byte for it, or sets none.
char DecimalSeparator();

}  // namespace platform
