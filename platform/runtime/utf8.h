#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point that starts at `pos` (which must be inside the text), moving `pos` past it.
// A malformed sequence, such as a stray continuation byte, an overlong form, a surrogate or a
// sequence cut short, reads as one replacement character for its longest valid-looking start,
// so the rest of the text still reads as it should.
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

}  // namespace platform
