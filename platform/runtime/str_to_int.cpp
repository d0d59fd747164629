#include "platform/runtime/str_to_int.h"

#include <cstdint>

#include "platform/runtime/digits.h"

namespace platform {

namespace {

// All of `digits` as an unsigned 32-bit number; none when empty, not all digits, or too big.
// A sign is no digit, so any sign here is refused.
std::optional<std::uint32_t> ParseUnsigned(std::string_view digits, int base) {
  const DigitRun run = ReadDigits(digits, base, UINT32_MAX);
  if (digits.empty() || run.length != digits.size() || run.overflow) return std::nullopt;
  return static_cast<std::uint32_t>(run.value);
}

}  // namespace

std::optional<std::int32_t> StrToInt(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ')
    ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';

  const bool hex = pos < text.size() && text[pos] == '$';
  const std::optional<std::uint32_t> magnitude =
      ParseUnsigned(text.substr(hex ? pos + 1 : pos), hex ? 16 : 10);
  if (!magnitude) return std::nullopt;

  // Worked out in 64 bits so that the one value a 32-bit negation cannot reach is caught.
  std::int64_t value = hex ? static_cast<std::int32_t>(*magnitude) : std::int64_t{*magnitude};
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace platform
