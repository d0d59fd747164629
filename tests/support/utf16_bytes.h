#pragma once

#include <string>
#include <string_view>

namespace testing_support {

// The bytes of UTF-16 code units in one byte order, as a file holds them; any unit goes, paired
// or not, so that tests can write what a broken editor would.
inline std::string Utf16Bytes(std::u16string_view units, bool bigEndian) {
  std::string bytes;
  for (const char16_t unit : units) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

}  // namespace testing_support
