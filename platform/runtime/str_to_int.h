#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The run-time library's integer reading: after any leading spaces, an optional sign, then
// either decimal digits or "$" and hexadecimal digits in either case, and nothing else.
// Decimal text must fit a 32-bit signed integer. Hexadecimal text spells the 32-bit pattern, as
// the classic library read it: "$FFFFFFFF" is -1, "$80000000" the minimum, leading zeros do not
// count, and a ninth significant digit overflows. A sign applies to the value the pattern spells,
// so "-$5" is -5 and "-$FFFFFFFF" is 1; "-$80000000" would need 2^31 and overflows. A sign after
// the "$" ("$-5") is not a digit, so the text is refused. Empty text, other characters and
// overflow give no value.
std::optional<std::int32_t> StrToInt(std::string_view text);

}  // namespace platform
