#include "platform/files/profile_encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/utf16_bytes.h"

namespace platform::profile {
namespace {

using testing_support::Utf16Bytes;

// Each case runs in both byte orders; u"\xFEFF" is the byte order mark.
TEST(ProfileEncoding, Utf16FilesReadAsTheirText) {
  const struct {
    const char* name;
    std::u16string_view file;
    std::optional<std::string_view> expected;
  } cases[] = {
      {"CRLF", u"\xFEFF[Config]\r\nSpeed=3\r\n", "3"},
      {"CR only, quoted", u"\xFEFF[Config]\rSpeed='3'\r", "3"},
      {"the value as UTF-8", u"\xFEFF[Config]\nSpeed=caf\xE9 \xD83D\xDE00\n",
       "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"names in any case", u"\xFEFF[cONFIG]\nsPEED = 3 \n", "3"},
      {"a broken pair elsewhere", u"\xFEFF;\xDC00\xD800\n[Config]\nSpeed=3\n", "3"},
      {"no such key", u"\xFEFF[Config]\nSpeedy=3\n", std::nullopt},
      {"without the mark it is 8-bit text", u"[Config]\nSpeed=3\n", std::nullopt},
  };
  for (const auto& c : cases)
    for (const bool big : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (big ? ", big-endian" : ", little-endian"));
      const std::string file = Utf16Bytes(c.file, big);
      EXPECT_EQ(ReadFileValue(file, "Config", "Speed"), c.expected);
      // A stray byte at the end of the file does not hide what comes before it.
      EXPECT_EQ(ReadFileValue(file + "\n", "Config", "Speed"), c.expected);
    }
}

TEST(ProfileEncoding, Utf16FilesAreUpdatedInTheirOwnEncoding) {
  const struct {
    const char* name;
    std::u16string_view before;
    std::u16string_view after;
  } cases[] = {
      {"value replaced", u"\xFEFF; mine\r\n[Config]\r\nSpeed=3\r\nA=\x20AC\r\n",
       u"\xFEFF; mine\r\n[Config]\r\nSpeed=7\r\nA=\x20AC\r\n"},
      {"quoted value replaced", u"\xFEFF[Config]\nSpeed=\"3\"", u"\xFEFF[Config]\nSpeed=7"},
      {"new key, CRLF, odd units kept",
       u"\xFEFF;\xDC00\xD800\xD83D\xDE00\r\n[Config]\r\nA=\xD800\r\n",
       u"\xFEFF;\xDC00\xD800\xD83D\xDE00\r\n[Config]\r\nA=\xD800\r\nSpeed=7\r\n"},
      {"new section, CR only", u"\xFEFF[Other]\rB=2\r", u"\xFEFF[Other]\rB=2\r[Config]\rSpeed=7\r"},
      {"only the mark", u"\xFEFF", u"\xFEFF[Config]\nSpeed=7\n"},
  };
  for (const auto& c : cases)
    for (const bool big : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (big ? ", big-endian" : ", little-endian"));
      const std::optional<std::string> written =
          WriteFileValue(Utf16Bytes(c.before, big), "Config", "Speed", "7");
      ASSERT_TRUE(written);
      EXPECT_EQ(*written, Utf16Bytes(c.after, big));
      EXPECT_EQ(ReadFileValue(*written, "Config", "Speed"), "7");
    }
}

// Where the new file could not hold every unit of the old one, or the new value, nothing is
// written rather than a damaged file.
TEST(ProfileEncoding, RefusesWhatUtf16CannotHoldWhole) {
  const std::string file = Utf16Bytes(u"\xFEFF[Config]\nSpeed=3\n", false);
  EXPECT_EQ(WriteFileValue(file + "x", "Config", "Speed", "7"), std::nullopt) << "an odd byte";
  EXPECT_EQ(WriteFileValue(file, "Config", "Speed", "\xFF"), std::nullopt);
  EXPECT_EQ(WriteFileValue(file, "Conf\xC3", "Speed", "7"), std::nullopt);
  EXPECT_EQ(WriteFileValue(file, "Config", "Speed", "7\n"), std::nullopt);
  // An 8-bit file takes any bytes, as before.
  EXPECT_EQ(WriteFileValue("[Config]\nSpeed=3\n", "Config", "Speed", "\xFF"),
            "[Config]\nSpeed=\xFF\n");
}

}  // namespace
}  // namespace platform::profile
