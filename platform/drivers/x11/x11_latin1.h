#pragma once

#include <string>
#include <string_view>

namespace platform::x11 {

// UTF-8 text as Latin-1, the encoding of STRING properties and core fonts: a character outside
// Latin-1 becomes '?', and so does each byte of broken UTF-8.
std::string ToLatin1(std::string_view utf8);

}  // namespace platform::x11
