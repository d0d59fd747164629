#include "platform/runtime/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

std::vector<char32_t> Decode(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t pos = 0; pos < text.size();)
    out.push_back(NextCodePoint(text, pos));
  return out;
}

TEST(Utf8Test, DecodesWellFormedTextAndReplacesEachMalformedPartOnce) {
  constexpr char32_t R = kReplacementCharacter;
  struct Case {
    const char* name;
    std::string text;
    std::vector<char32_t> codePoints;
  };
  const Case cases[] = {
      {"ASCII", "Speed:", {'S', 'p', 'e', 'e', 'd', ':'}},
      {"two bytes", "\xC3\xA9", {0xE9}},
      {"three bytes", "\xE2\x82\xAC", {0x20AC}},
      {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
      {"highest", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
      {"stray continuation", "a\x80z", {'a', R, 'z'}},
      {"overlong two bytes", "\xC0\xAF", {R, R}},
      {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
      {"surrogate", "\xED\xA0\x80", {R, R, R}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"lead byte F5", "\xF5\x80", {R, R}},
      {"cut short at the end", "a\xE2\x82", {'a', R}},
      {"cut short by ASCII", "\xE2\x82z", {R, 'z'}},
      {"cut short by a lead", "\xC3\xC3\xA9", {R, 0xE9}},
      {"NUL", std::string("a\0b", 3), {'a', 0, 'b'}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.text), c.codePoints) << c.name;
  }
}

}  // namespace
}  // namespace platform
