// Checks the run-time library's integer reading against a plain digit-by-digit reading in 64
// bits, which stops as soon as the value leaves the range either form allows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/runtime/str_to_int.h"

namespace {

int DigitValue(char c, int base) {
  int digit = 99;
  if (c >= '0' && c <= '9') digit = c - '0';
  if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
  return digit < base ? digit : -1;
}

std::optional<std::int32_t> Reference(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ')
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  if (i == text.size()) return std::nullopt;
  const int base = hex ? 16 : 10;
  // Hexadecimal spells a 32-bit pattern; decimal may reach 2^31 only with a minus sign.
  const std::int64_t limit = hex ? 0xFFFFFFFFll : 0x80000000ll;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], base);
    if (digit < 0) return std::nullopt;
    magnitude = magnitude * base + digit;
    if (magnitude > limit) return std::nullopt;
  }
  std::int64_t value = hex && magnitude > 0x7FFFFFFF ? magnitude - 0x100000000ll : magnitude;
  if (negative) value = -value;
  if (value < -0x80000000ll || value > 0x7FFFFFFFll) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (platform::StrToInt(text) != Reference(text)) std::abort();
  return 0;
}
