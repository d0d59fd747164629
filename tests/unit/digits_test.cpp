#include "platform/runtime/digits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace platform {
namespace {

TEST(Digits, ValuesOfDecimalAndHexadecimalDigits) {
  const struct {
    char c;
    int base;
    int expected;
  } cases[] = {
      {'0', 10, 0},  {'9', 10, 9},  {'a', 10, -1}, {'A', 16, 10}, {'f', 16, 15},
      {'F', 16, 15}, {'g', 16, -1}, {'/', 16, -1}, {':', 16, -1}, {'x', 16, -1},
      {'-', 10, -1}, {' ', 10, -1}, {'@', 16, -1}, {'`', 16, -1}, {'G', 16, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DigitValue(c.c, c.base), c.expected) << "'" << c.c << "' base " << c.base;
}

// The run stops at the first character that is no digit of the base; once past the limit the
// value holds at it and the rest of the run is still counted.
TEST(Digits, ReadsTheLeadingRunUpToTheLimit) {
  const struct {
    std::string text;
    int base;
    std::uint64_t limit;
    std::size_t length;
    std::uint64_t value;
    bool overflow;
  } cases[] = {
      {"", 10, 100, 0, 0, false},
      {"x12", 10, 100, 0, 0, false},
      {"12a", 10, 100, 2, 12, false},
      {"12a", 16, 1000, 3, 0x12a, false},
      {"00000000000000000000000042", 10, 100, 26, 42, false},
      {"100", 10, 100, 3, 100, false},
      {"101", 10, 100, 3, 100, true},
      {"1000", 10, 100, 4, 100, true},
      {"99999999999999999999999", 10, 100, 23, 100, true},
      {"FFFFFFFF", 16, UINT32_MAX, 8, UINT32_MAX, false},
      {"100000000", 16, UINT32_MAX, 9, UINT32_MAX, true},
      {"18446744073709551615", 10, UINT64_MAX, 20, UINT64_MAX, false},
      {"18446744073709551616", 10, UINT64_MAX, 20, UINT64_MAX, true},
      {"7", 10, 5, 1, 5, true},  // a digit alone past the limit
  };
  for (const auto& c : cases) {
    const DigitRun run = ReadDigits(c.text, c.base, c.limit);
    EXPECT_EQ(run.length, c.length) << c.text;
    EXPECT_EQ(run.value, c.value) << c.text;
    EXPECT_EQ(run.overflow, c.overflow) << c.text;
  }
}

}  // namespace
}  // namespace platform
