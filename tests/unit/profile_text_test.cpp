/*
 * Checks the reading and writing of one value in INI text held in memory, without touching a file.
 * ReadValue looks a key up by section and name, WriteValue returns the whole text with that key
 * set, or nothing if CanWrite refuses the arguments. The tables fix the line format both sides
 * have to agree on: line breaks, blanks, quotes, comments and bytes that are not UTF-8. Each
 * successful table write is read back and then repeated, which ties the two functions together.
 */
#include "platform/files/profile_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace platform::profile {
namespace {

// For a key that is not found, as opposed to one that is there with an empty value, which reads as
// "".
constexpr std::optional<std::string_view> kMissing = std::nullopt;

// Section and key names match in any case, and the search does not go on to a second section of
// the same name even if the first lacks the key. Within a line the first = splits, so "Speed==7="
// gives "=7=". Blanks around the value go first, then one matching pair of quotes, so ''7'' gives
// '7' and blanks inside the quotes survive. A CR ends the line like an LF and is no blank, so
// "Speed=\r7" gives an empty value.
TEST(ProfileText, ReadsTheFirstMatchingKeyOfTheFirstMatchingSection) {
  // Longer than the 255 bytes a read returns. In the quoted case the order matters: removing the
  // quotes first leaves 300 letters and a cut to 255 of them, while cutting first would return the
  // opening quote and 254 letters.
  const std::string longValue(300, 'x');
  const struct {
    const char* name;
    std::string text;
    const char* section;
    const char* ident;
    // Some entries are views into longValue, which therefore has to live as long as the table.
    std::optional<std::string_view> expected;
  } cases[] = {
      {"plain", "[Config]\nSpeed=7\n", "Config", "Speed", "7"},
      {"names in any case", "[cOnFiG]\nsPEED=7\n", "CONFIG", "speed", "7"},
      {"CRLF", "[Config]\r\nSpeed=7\r\n", "Config", "Speed", "7"},
      {"no final newline", "[Config]\nSpeed=7", "Config", "Speed", "7"},
      {"bare CR at the end", "[Config]\nSpeed=7\r", "Config", "Speed", "7"},
      {"CR-only line ends", "[Config]\rA=1\rSpeed=7\r", "Config", "Speed", "7"},
      {"CR-only, no final break", "[Config]\rSpeed=7", "Config", "Speed", "7"},
      {"a CR ends the value", "[Config]\nSpeed=7\r8\n", "Config", "Speed", "7"},
      {"a CR is no blank", "[Config]\nSpeed=\r7\n", "Config", "Speed", ""},
      {"CR then LF is one break", "[Config]\r\n\r\nSpeed=7\r\n", "Config", "Speed", "7"},
      {"double quotes", "[Config]\nSpeed=\"7\"\n", "Config", "Speed", "7"},
      {"single quotes", "[Config]\nSpeed='7'\n", "Config", "Speed", "7"},
      {"quotes inside the blanks", "[Config]\nSpeed = \"7\" \t\n", "Config", "Speed", "7"},
      {"blanks inside the quotes kept", "[Config]\nSpeed=\" 7 \"\n", "Config", "Speed", " 7 "},
      {"empty quotes", "[Config]\nSpeed=\"\"\n", "Config", "Speed", ""},
      {"only one pair", "[Config]\nSpeed=''7''\n", "Config", "Speed", "'7'"},
      {"inner quotes kept", "[Config]\nSpeed=\"7\"8\"\n", "Config", "Speed", "7\"8"},
      {"quotes that differ", "[Config]\nSpeed=\"7'\n", "Config", "Speed", "\"7'"},
      {"a lone quote", "[Config]\nSpeed=\"\n", "Config", "Speed", "\""},
      {"a quote at one end", "[Config]\nSpeed=7\"\n", "Config", "Speed", "7\""},
      {"quotes off before the cut", "[Config]\nSpeed=\"" + longValue + "\"\n", "Config", "Speed",
       std::string_view(longValue).substr(0, 255)},
      {"blanks around names and value", "[ \tConfig ]\n \t Speed \t= \t7 8 \t\n", "Config", "Speed",
       "7 8"},
      {"text after the section's bracket", "[Config] x\nSpeed=7\n", "Config", "Speed", "7"},
      {"unclosed bracket", "[Config\nSpeed=7\n", "Config", "Speed", "7"},
      {"value holds later =", "[Config]\nSpeed==7=\n", "Config", "Speed", "=7="},
      {"empty value", "[Config]\nSpeed=  \n", "Config", "Speed", ""},
      {"bytes that are not UTF-8", "[Config]\nSpeed=\xff\xfe\x80\n", "Config", "Speed",
       "\xff\xfe\x80"},
      {"byte order mark", "\xEF\xBB\xBF[Config]\nSpeed=7\n", "Config", "Speed", "7"},
      {"first of two keys", "[Config]\nSpeed=1\nSPEED=2\n", "Config", "Speed", "1"},
      {"another section", "[Config]\nSpeed=1\n[Other]\nSpeed=2\n", "Other", "Speed", "2"},
      {"cut at 255", "[Config]\nSpeed=" + longValue + "\n", "Config", "Speed",
       std::string_view(longValue).substr(0, 255)},
      {"empty text", "", "Config", "Speed", kMissing},
      {"no such section", "[Other]\nSpeed=7\n", "Config", "Speed", kMissing},
      {"no such key", "[Config]\nSpeedy=7\nSpee=7\n", "Config", "Speed", kMissing},
      {"line without =", "[Config]\nSpeed\n", "Config", "Speed", kMissing},
      {"comment", "[Config]\n;Speed=7\n", "Config", "Speed", kMissing},
      {"indented comment", "[Config]\n \t; Speed=7\n", "Config", "Speed", kMissing},
      {"key before any section", "Speed=7\n[Config]\n", "Config", "Speed", kMissing},
      {"key of the next section", "[Config]\n[Other]\nSpeed=7\n", "Config", "Speed", kMissing},
      {"only the first section counts", "[Config]\nA=1\n[Other]\n[config]\nSpeed=7\n", "Config",
       "Speed", kMissing},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadValue(c.text, c.section, c.ident), c.expected) << c.name;
}

// An existing key keeps its spelling, the blanks around its value and its line break; only the
// value is swapped, together with any quotes around it. A new key goes after the section's last
// key line, or right after the header if there is none, so trailing blanks and comments stay below
// it. A missing section is added at the end of the text.
TEST(ProfileText, WriteChangesOnlyTheValueOrAddsOneLine) {
  // Added lines take the first line break found in the text, or LF if it has none:
  // "[Other]\r\nB=2\n" gets CRLF, although its last line ends in LF. A text without a final break
  // gets one before the added line and none after it, so "[Config]" becomes "[Config]\nSpeed=7".
  const struct {
    const char* name;
    // The key and the new value are the same for the whole table, Speed and 7, so only the text
    // and the section vary.
    std::string before;
    const char* section;
    std::string after;
  } cases[] = {
      // An existing key: only the bytes of its value change.
      {"value replaced", "; top\n[Config]\nSpeed=10\nOther=x\n", "Config",
       "; top\n[Config]\nSpeed=7\nOther=x\n"},
      {"blanks and spelling kept", "[ config ]\n\t SPEED = 10  \n", "Config",
       "[ config ]\n\t SPEED = 7  \n"},
      {"CRLF kept", "[Config]\r\nSpeed=10\r\nA=1\r\n", "Config", "[Config]\r\nSpeed=7\r\nA=1\r\n"},
      {"empty value", "[Config]\nSpeed=\n", "Config", "[Config]\nSpeed=7\n"},
      {"blank value", "[Config]\nSpeed =  \n", "Config", "[Config]\nSpeed =  7\n"},
      {"no final newline kept", "[Config]\nSpeed=10", "Config", "[Config]\nSpeed=7"},
      {"first of two keys", "[Config]\nSpeed=1\nSpeed=2\n", "Config",
       "[Config]\nSpeed=7\nSpeed=2\n"},
      {"CR-only value replaced", "[Config]\rSpeed=3\rA=1\r", "Config", "[Config]\rSpeed=7\rA=1\r"},
      {"quoted value replaced whole", "[Config]\nSpeed=\"3\"\n", "Config", "[Config]\nSpeed=7\n"},
      {"single-quoted, blanks kept", "[Config]\nSpeed = '3' \n", "Config",
       "[Config]\nSpeed = 7 \n"},
      {"other bytes kept", "\xff\x80 junk\n[Config]\nSpeed=\xfe\n;\xc3(\n\n", "Config",
       "\xff\x80 junk\n[Config]\nSpeed=7\n;\xc3(\n\n"},
      // A new key: after the section's last key line.
      {"after the last key, before blanks and comments",
       "[Config]\nA=1\njunk\n\n; about Other\n[Other]\nB=2\n", "Config",
       "[Config]\nA=1\nSpeed=7\njunk\n\n; about Other\n[Other]\nB=2\n"},
      {"right after the header", "[Config]\n;Speed=1\n\n[Other]\n", "Config",
       "[Config]\nSpeed=7\n;Speed=1\n\n[Other]\n"},
      {"header without newline", "[Config]", "Config", "[Config]\nSpeed=7"},
      {"last key without newline", "[Config]\nA=1", "Config", "[Config]\nA=1\nSpeed=7"},
      {"after a key ending in a bare CR", "[Config]\nA=1\r", "Config", "[Config]\nA=1\rSpeed=7\n"},
      {"new key takes CR", "[Config]\rA=1\r\r[Other]\r", "Config",
       "[Config]\rA=1\rSpeed=7\r\r[Other]\r"},
      {"CR-only without final break", "[Config]\rA=1", "Config", "[Config]\rA=1\rSpeed=7"},
      {"new key takes CRLF", "[Config]\r\nA=1\r\n\r\n", "Config",
       "[Config]\r\nA=1\r\nSpeed=7\r\n\r\n"},
      {"first of two sections", "[Config]\nA=1\n[Other]\n[CONFIG]\nSpeed=2\n", "Config",
       "[Config]\nA=1\nSpeed=7\n[Other]\n[CONFIG]\nSpeed=2\n"},
      // A new section: at the end.
      {"empty text", "", "Config", "[Config]\nSpeed=7\n"},
      {"byte order mark only", "\xEF\xBB\xBF", "Config", "\xEF\xBB\xBF[Config]\nSpeed=7\n"},
      {"section appended", "[Other]\nB=2\n\n", "Config", "[Other]\nB=2\n\n[Config]\nSpeed=7\n"},
      {"section takes CRLF", "[Other]\r\nB=2\r\n", "Config",
       "[Other]\r\nB=2\r\n[Config]\r\nSpeed=7\r\n"},
      {"the first line break decides", "[Other]\r\nB=2\n", "Config",
       "[Other]\r\nB=2\n[Config]\r\nSpeed=7\r\n"},
      {"section takes CR", "[Other]\rB=2\r", "Config", "[Other]\rB=2\r[Config]\rSpeed=7\r"},
      {"a first CR decides", "; x\rB=2\r\n", "Config", "; x\rB=2\r\n[Config]\rSpeed=7\r"},
      {"section after a text without newline", "[Other]\nB=2", "Config",
       "[Other]\nB=2\n[Config]\nSpeed=7"},
      {"a key before any section is not in it", "Speed=1\n", "Config",
       "Speed=1\n[Config]\nSpeed=7\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> after = WriteValue(c.before, c.section, "Speed", "7");
    // Fatal, because the lines below dereference the result.
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, c.after);
    // Reading applies the first-match rule, so this also proves that the write changed the key a
    // reader would find, not a later duplicate.
    EXPECT_EQ(ReadValue(*after, c.section, "Speed"), "7");
    // The second write has to find the key made by the first; if it did not, it would add another
    // line.
    EXPECT_EQ(WriteValue(*after, c.section, "Speed", "7"), *after)
        << "a second write changes nothing";
  }
}

// Reading strips blanks around names, so a name with blanks at its ends could never be matched
// again. A ] would end the section name early, an = would end the key early, and a leading ; or [
// would turn the line into a comment or a header. A line break in any part splits the line: the
// value "7\n[X]" would open a new section.
TEST(ProfileText, RefusesWhatWouldNotReadBack) {
  const struct {
    const char* section;
    const char* ident;
    const char* value;
  } refused[] = {
      {"", "Speed", "7"},         {" Config", "Speed", "7"},  {"Config\t", "Speed", "7"},
      {"Con]fig", "Speed", "7"},  {"Con\nfig", "Speed", "7"}, {"Config", "", "7"},
      {"Config", "Speed ", "7"},  {"Config", "Sp=eed", "7"},  {"Config", ";Speed", "7"},
      {"Config", "[Speed", "7"},  {"Config", "Sp\reed", "7"}, {"Config", "Speed", "7\n[X]"},
      {"Config", "Speed", "7\r"},
  };
  for (const auto& r : refused) {
    EXPECT_FALSE(CanWrite(r.section, r.ident, r.value)) << r.section << "/" << r.ident;
    // The text already holds the section and the key, so the refusal comes from the arguments and
    // not from a failed search.
    EXPECT_EQ(WriteValue("[Config]\nSpeed=1\n", r.section, r.ident, r.value), std::nullopt);
  }
  // Blanks around a value, and then quotes, are written, and read back without them.
  const std::optional<std::string> padded = WriteValue("", "Config", "Speed", " '7' ");
  ASSERT_TRUE(padded);
  // The value is written byte for byte, blanks and quotes included. Acceptance by CanWrite
  // therefore does not promise that the same bytes come back.
  EXPECT_EQ(*padded, "[Config]\nSpeed= '7' \n");
  EXPECT_EQ(ReadValue(*padded, "Config", "Speed"), "7");
}

}  // namespace
}  // namespace platform::profile
