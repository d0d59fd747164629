#pragma once

#include <optional>
#include <string>
#include <string_view>

// UTF-16 code units, as bytes in either order, to 8-bit text and back, losing nothing: well-formed
// UTF-16 becomes UTF-8, and a surrogate without its partner becomes the three bytes UTF-8 would
// give its value (the generalised form known as WTF-8). Every sequence of code units so has
// exactly one 8-bit form, and encoding that form gives the same units again. No I/O here.
namespace platform::utf16 {

enum class ByteOrder { Little, Big };

// The 8-bit form of `bytes` read as code units; none when their count is odd.
std::optional<std::string> Decode(std::string_view bytes, ByteOrder order);

// The code units of `text` as bytes; none when `text` is not an 8-bit form Decode gives (bytes
// that are not UTF-8, or a high and a low surrogate written apart, which Decode would have given
// as one pair).
std::optional<std::string> Encode(std::string_view text, ByteOrder order);

}  // namespace platform::utf16
