#include "platform/runtime/digits.h"

namespace platform {

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value < base ? value : -1;
}

DigitRun ReadDigits(std::string_view text, int base, std::uint64_t limit) {
  DigitRun run;
  const auto wide = static_cast<std::uint64_t>(base);
  for (int d; run.length < text.size() && (d = DigitValue(text[run.length], base)) >= 0;
       ++run.length) {
    if (run.overflow) continue;
    const auto digit = static_cast<std::uint64_t>(d);
    // value * base + digit > limit, asked without computing what may not fit in 64 bits.
    if (digit > limit || run.value > (limit - digit) / wide) {
      run.overflow = true;
      run.value = limit;
    } else {
      run.value = run.value * wide + digit;
    }
  }
  return run;
}

}  // namespace platform
