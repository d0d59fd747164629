#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// The value of `c` as a digit of `base` (up to 16, letters in either case); -1 when it is none.
int DigitValue(char c, int base);

// The digits a text starts with, as far as they go. The readers of numbers differ in sign,
// prefix, what may follow and what overflow means, so each takes this run and decides.
struct DigitRun {
  std::size_t length = 0;   // how many characters are digits
  std::uint64_t value = 0;  // their value, held at the limit once past it
  bool overflow = false;    // whether their value is past the limit
};
DigitRun ReadDigits(std::string_view text, int base, std::uint64_t limit);

}  // namespace platform
