#include "platform/files/utf16_codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/utf16_bytes.h"

namespace platform::utf16 {
namespace {

using testing_support::Utf16Bytes;

constexpr ByteOrder kOrders[] = {ByteOrder::Little, ByteOrder::Big};

// Whatever the units, paired or not, they come back the same, and their 8-bit form is the one
// expected: UTF-8 where they are well formed, a surrogate alone as its own three bytes.
TEST(Utf16Codec, EveryUnitSequenceComesBackAsItWas) {
  const struct {
    std::u16string_view units;
    std::string_view eightBit;
  } cases[] = {
      {u"", ""},
      {u"A=1\r\n", "A=1\r\n"},
      {std::u16string_view(u"\0", 1), std::string_view("\0", 1)},
      {u"\xE9\x20AC\xFFFF", "\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBF"},
      {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
      {u"\xD800", "\xED\xA0\x80"},
      {u"\xDC00", "\xED\xB0\x80"},
      {u"\xDC00\xD800", "\xED\xB0\x80\xED\xA0\x80"},
      {u"\xD800\xD800\xDC00", "\xED\xA0\x80\xF0\x90\x80\x80"},
      {u"\xD800=", "\xED\xA0\x80="},
  };
  for (const auto& c : cases)
    for (const ByteOrder order : kOrders) {
      const std::string bytes = Utf16Bytes(c.units, order == ByteOrder::Big);
      SCOPED_TRACE(testing::PrintToString(bytes));
      const std::optional<std::string> text = Decode(bytes, order);
      ASSERT_TRUE(text);
      EXPECT_EQ(*text, c.eightBit);
      EXPECT_EQ(Encode(*text, order), bytes);
    }
}

TEST(Utf16Codec, RefusesWhatHasNoOtherForm) {
  EXPECT_EQ(Decode("A\0B", ByteOrder::Little), std::nullopt) << "an odd byte count";
  const std::string_view notEncoded[] = {
      "\xFF",                      // never in UTF-8
      "\x80",                      // a stray continuation byte
      "\xC0\x80",                  // an overlong NUL
      "\xE0\x80\xBF",              // overlong
      "\xE2\x82",                  // cut short
      "\xE2\x82=",                 // cut short before more text
      "\xF4\x90\x80\x80",          // past U+10FFFF
      "\xED\xA0\x80\xED\xB0\x80",  // a pair written apart: decoding gives it as one
  };
  for (const std::string_view text : notEncoded)
    EXPECT_EQ(Encode(text, ByteOrder::Little), std::nullopt) << testing::PrintToString(text);
}

}  // namespace
}  // namespace platform::utf16
