#include "platform/runtime/str_to_int.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
namespace {

constexpr std::optional<std::int32_t> kNone = std::nullopt;

TEST(StrToInt, ReadsDecimalAndHexadecimalOrNothing) {
  const struct {
    std::string text;
    std::optional<std::int32_t> expected;
  } cases[] = {
      {"0", 0},
      {"7", 7},
      {"25", 25},
      {"-3", -3},
      {"+7", 7},
      {"007", 7},
      {"   42", 42},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", kNone},
      {"-2147483649", kNone},
      {"99999999999999999999", kNone},
      {"000000000000000000000000000001", 1},
      {"$5", 5},
      {"$a", 10},
      {"$Ff", 255},
      {"$7FFFFFFF", INT32_MAX},
      {"$80000000", INT32_MIN},
      {"$FFFFFFFF", -1},
      {"$FFFFFFFE", -2},
      {"$00000000FFFFFFFF", -1},  // leading zeros are not significant
      {"$100000000", kNone},      // a ninth significant digit
      {"-$5", -5},
      {"+$5", 5},
      {"-$FFFFFFFF", 1},
      {"-$7FFFFFFF", -INT32_MAX},
      {"-$80000000", kNone},  // its negation needs 2^31
      {"$-5", kNone},
      {"$+5", kNone},
      {"", kNone},
      {"   ", kNone},
      {"-", kNone},
      {"+", kNone},
      {"$", kNone},
      {"-$", kNone},
      {"abc", kNone},
      {"12a", kNone},
      {"7 ", kNone},
      {"\t7", kNone},  // only spaces lead
      {"- 7", kNone},
      {"--7", kNone},
      {"+-7", kNone},
      {"0x5", kNone},  // only a profile read takes 0x as $
      {"$G", kNone},
      {"1.5", kNone},
      {std::string("7\0", 2), kNone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StrToInt(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
}  // namespace platform
