/*
 * Checks the parser that turns a window description, a text of nested "object ... end" blocks with
 * "name = value" lines, into a tree of ObjectNode. The tests cover the tree and its line numbers,
 * each kind of value, and the refusal of malformed, too deeply nested or cut-off text with an
 * EDescriptionError that carries the line at fault. The last test parses the program's own
 * description files from the source tree, so an edit there that breaks the format or renames a
 * form shows up here.
 */
#include "platform/description/reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/exception.h"

namespace platform::description {
namespace {

// Blank lines, comments, tabs, a CRLF line, free indentation, a property after a child.
constexpr std::string_view kExample =
    "# The saver window\n"             // 1
    "object ScrnFrm: TScrnFrm\n"       // 2
    "  Left = 208\n"                   // 3
    "\n"                               // 4
    "  BorderIcons = []\n"             // 5
    "\tBorderStyle=bsNone\n"           // 6
    "  Caption = 'Scrn''Frm'\r\n"      // 7
    "      Font.Height = -13\n"        // 8
    "  Font.Name = 'System'\n"         // 9
    "    # the timer\n"                // 10
    "  object tmrTick : TTimer\n"      // 11
    "    Interval = $7D00\n"           // 12
    "    OnTimer = tmrTickTimer\n"     // 13
    "  end\n"                          // 14
    "  Enabled = False\n"              // 15
    "end\n"                            // 16
    "# nothing but comments after\n";  // 17

// Line numbers count every line of the text, blank lines and comments included, so they match the
// numbers beside kExample. Properties keep their order in the source, and Enabled, which follows
// the child object, still belongs to the root.
TEST(DescriptionReader, ReadsTreeWithLinesAndValueKinds) {
  const ObjectNode root = Parse(kExample, "scrn.form");
  EXPECT_EQ(root.name, "ScrnFrm");
  EXPECT_EQ(root.className, "TScrnFrm");
  EXPECT_EQ(root.line, 2);

  struct Expected {
    const char* name;
    // There is no kind for booleans: False is read as an Identifier, just like bsNone.
    Value::Kind kind;
    int line;
  };
  const Expected expected[] = {
      {"Left", Value::Kind::Integer, 3},           {"BorderIcons", Value::Kind::Set, 5},
      {"BorderStyle", Value::Kind::Identifier, 6}, {"Caption", Value::Kind::String, 7},
      {"Font.Height", Value::Kind::Integer, 8},    {"Font.Name", Value::Kind::String, 9},
      {"Enabled", Value::Kind::Identifier, 15},
  };
  // Fatal on purpose: the loop and the checks after it index into the list.
  ASSERT_EQ(root.properties.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(root.properties[i].name, expected[i].name);
    EXPECT_EQ(root.properties[i].value.kind, expected[i].kind);
    EXPECT_EQ(root.properties[i].line, expected[i].line);
  }
  EXPECT_EQ(root.properties[0].value.integer, 208);
  EXPECT_TRUE(root.properties[1].value.items.empty());
  EXPECT_EQ(root.properties[2].value.text, "bsNone");
  EXPECT_EQ(root.properties[3].value.text, "Scrn'Frm");  // the CR is not part of the line
  EXPECT_EQ(root.properties[4].value.integer, -13);
  EXPECT_EQ(root.properties[6].value.text, "False");

  ASSERT_EQ(root.children.size(), 1u);
  const ObjectNode& timer = root.children[0];
  EXPECT_EQ(timer.name, "tmrTick");
  EXPECT_EQ(timer.className, "TTimer");
  EXPECT_EQ(timer.line, 11);
  EXPECT_TRUE(timer.children.empty());
  ASSERT_EQ(timer.properties.size(), 2u);
  // Written as $7D00 in the source: 7 * 4096 + 13 * 256 = 32000.
  EXPECT_EQ(timer.properties[0].value.integer, 32000);
  EXPECT_EQ(timer.properties[0].line, 12);
  EXPECT_EQ(timer.properties[1].value.kind, Value::Kind::Identifier);
  EXPECT_EQ(timer.properties[1].value.text, "tmrTickTimer");
}

// These four helpers build the expected Value with the fields its kind does not use left at zero
// or empty, which the comparison below relies on.
Value Integer(std::int64_t n) {
  return Value{Value::Kind::Integer, n, {}, {}};
}
Value String(std::string s) {
  return Value{Value::Kind::String, 0, std::move(s), {}};
}
Value Identifier(std::string s) {
  return Value{Value::Kind::Identifier, 0, std::move(s), {}};
}
Value Set(std::vector<std::string> items) {
  return Value{Value::Kind::Set, 0, {}, std::move(items)};
}

// The limits are those of a signed 64-bit number. The negative end reaches one further than the
// positive, so the sign has to be taken into account before the range is judged. A leading zero
// does not mean octal, a sign goes before the $, and a doubled quote inside a string stands for
// one quote.
TEST(DescriptionReader, ReadsEachKindOfValue) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const struct {
    const char* source;
    Value expected;
  } cases[] = {
      {"0", Integer(0)},
      {"-13", Integer(-13)},
      {"+7", Integer(7)},
      {"007", Integer(7)},
      {"$FF", Integer(255)},
      {"$00ff00", Integer(0xFF00)},
      {"-$10", Integer(-16)},
      {"9223372036854775807", Integer(kMax)},
      {"$7FFFFFFFFFFFFFFF", Integer(kMax)},
      {"-9223372036854775808", Integer(kMin)},
      {"-$8000000000000000", Integer(kMin)},
      {"''", String("")},
      {"'It''s'", String("It's")},
      {"''''", String("'")},
      {"'a # b = [c]'", String("a # b = [c]")},
      {"'  padded  '", String("  padded  ")},
      {"'Grüße €'", String("Grüße €")},
      {"True", Identifier("True")},
      {"_tmp2", Identifier("_tmp2")},
      {"[]", Set({})},
      {"[ ]", Set({})},
      {"[biSystemMenu]", Set({"biSystemMenu"})},
      {"[ a ,b,\tc ]", Set({"a", "b", "c"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    // The blanks added after the value show that trailing space is ignored, while space inside
    // quotes is kept.
    const std::string text = std::string("object A: T\n  V = ") + c.source + "  \nend\n";
    const ObjectNode root = Parse(text, "values.form");
    ASSERT_EQ(root.properties.size(), 1u);
    const Value& value = root.properties[0].value;
    // All four fields are compared whatever the kind, so an integer that left something in text or
    // items would fail too.
    EXPECT_EQ(value.kind, c.expected.kind);
    EXPECT_EQ(value.integer, c.expected.integer);
    EXPECT_EQ(value.text, c.expected.text);
    EXPECT_EQ(value.items, c.expected.items);
  }
}

// Passes only if Parse throws EDescriptionError for the given line, and the message starts with
// file and line, as in "bad.form:2: ". Any other exception is not caught here and leaves the
// function.
void ExpectFailsAt(const std::string& text, int line) {
  try {
    Parse(text, "bad.form");
    ADD_FAILURE() << "accepted";
  } catch (const EDescriptionError& error) {
    EXPECT_EQ(error.Line(), line);
    const std::string prefix = "bad.form:" + std::to_string(line) + ": ";
    EXPECT_TRUE(std::string_view(error.what()).starts_with(prefix)) << error.what();
  }
}

TEST(DescriptionReader, RejectsMalformedInputAtItsLine) {
  // Some refusals are easy to loosen by accident. $8000000000000000 is 2^63, one above the largest
  // value, and must not turn into a negative number. A # after a value is an error, as comments
  // take a line of their own. A string has to end on the line where it starts.
  const struct {
    const char* text;
    int line;
  } cases[] = {
      // Structure.
      {"object A: T\n  X = 1\n", 1},  // the unclosed object's header
      {"object A: T\n  object B: U\n    X = 1\n", 2},
      {"# c\nend\n", 2},
      {"object A: T\nend\nX = 1\n", 3},
      {"object A: T\nend\n\nobject B: T\nend\n", 4},
      {"object A: T\nend\nend\n", 3},
      {"", 1},
      {"# only a comment\n\n  # and another\n", 1},
      {"X = 1\nobject A: T\nend\n", 1},
      // Object headers.
      {"object\nend\n", 1},
      {"object A T\nend\n", 1},
      {"object A:\nend\n", 1},
      {"object : T\nend\n", 1},
      {"object 1A: T\nend\n", 1},
      {"object A: T U\nend\n", 1},
      {"object A: T.U\nend\n", 1},
      {"object A: T\nend x\n", 2},
      {"object A: T\n  object B: U\n  end\n  object B: V\n  end\nend\n", 4},
      // Property names and '='.
      {"object A: T\n  Left 208\nend\n", 2},
      {"object A: T\n  Left\nend\n", 2},
      {"object A: T\n  Font. = 1\nend\n", 2},
      {"object A: T\n  Font..Name = 1\nend\n", 2},
      {"object A: T\n  .Name = 1\nend\n", 2},
      {"object A: T\n  = 1\nend\n", 2},
      {"object A: T\n  Left = 1\n  Top = 2\n  Left = 3\nend\n", 4},
      // Values.
      {"object A: T\n  Left =\nend\n", 2},
      {"object A: T\n  Left =   \nend\n", 2},
      {"object A: T\n  Left = @\nend\n", 2},
      {"object A: T\n  Caption = \"x\"\nend\n", 2},
      {"object A: T\n  Left = -\nend\n", 2},
      {"object A: T\n  Left = $\nend\n", 2},
      {"object A: T\n  Left = -$\nend\n", 2},
      {"object A: T\n  Left = 12a\nend\n", 2},
      {"object A: T\n  Left = 1_000\nend\n", 2},
      {"object A: T\n  Left = $FG\nend\n", 2},
      {"object A: T\n  Left = --1\nend\n", 2},
      {"object A: T\n  Left = 9223372036854775808\nend\n", 2},
      {"object A: T\n  Left = -9223372036854775809\nend\n", 2},
      {"object A: T\n  Left = $8000000000000000\nend\n", 2},
      {"object A: T\n  Left = 99999999999999999999999\nend\n", 2},
      {"object A: T\n  Caption = 'abc\nend\n", 2},
      {"object A: T\n  Caption = 'it''s\nend\n", 2},
      {"object A: T\n  Caption = '\nend\n", 2},
      {"object A: T\n  Caption = 'two\nlines'\nend\n", 2},
      {"object A: T\n  S = [\nend\n", 2},
      {"object A: T\n  S = [a\nend\n", 2},
      {"object A: T\n  S = [a,]\nend\n", 2},
      {"object A: T\n  S = [,a]\nend\n", 2},
      {"object A: T\n  S = [a b]\nend\n", 2},
      {"object A: T\n  S = [1]\nend\n", 2},
      {"object A: T\n  S = ['a']\nend\n", 2},
      // Anything after a value.
      {"object A: T\n  Left = 1 2\nend\n", 2},
      {"object A: T\n  Left = 1 # note\nend\n", 2},
      {"object A: T\n  Caption = 'a' 'b'\nend\n", 2},
      {"object A: T\n  Caption = 'a'b\nend\n", 2},
      {"object A: T\n  Tag = a.b\nend\n", 2},
      {"object A: T\n  S = [a] x\nend\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectFailsAt(c.text, c.line);
  }
}

TEST(DescriptionReader, BoundsTheNestingDepth) {
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
      text += "object O" + std::to_string(i) + ": T\n";
    for (int i = 0; i < depth; ++i)
      text += "end\n";
    return text;
  };
  EXPECT_NO_THROW(Parse(nested(kMaxDepth), "deep.form"));
  // One level too many is refused at the header that goes too deep. That header is on line
  // kMaxDepth + 1, which is why the same number serves as depth and as line.
  ExpectFailsAt(nested(kMaxDepth + 1), kMaxDepth + 1);
}

// Cut anywhere, a description is refused cleanly unless the cut falls after the root's end.
TEST(DescriptionReader, RefusesEveryTruncation) {
  // The offset just after the root's "end". The search cannot stop at the timer's "end", since
  // that is followed by an indented line and not by a #. The line break after the last "end" is
  // not needed, so a cut right here is already a complete description.
  const std::size_t complete = kExample.find("end\n#") + 3;
  // Both ends are included: the empty text and the whole example.
  for (std::size_t length = 0; length <= kExample.size(); ++length) {
    SCOPED_TRACE(length);
    try {
      Parse(kExample.substr(0, length), "cut.form");
      // Reached only if Parse accepted the text, so a cut that comes too early fails here, and one
      // that is refused too late fails in the handler.
      EXPECT_GE(length, complete);
    } catch (const EDescriptionError& error) {
      EXPECT_LT(length, complete);
      EXPECT_GE(error.Line(), 1);
      EXPECT_LE(error.Line(), 16);
    }
  }
}

// Opened as binary so that line endings reach the parser unchanged. A missing file is recorded as
// a failure and gives empty text, which Parse then refuses.
std::string ReadSourceFile(const std::string& path) {
  std::ifstream in(std::string(TRELVO_SOURCE_DIR) + "/" + path, std::ios::binary);
  EXPECT_TRUE(in.is_open()) << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DescriptionReader, ReadsTheProgramsWindowDescriptions) {
  const ObjectNode scrn = Parse(ReadSourceFile("resources/scrn_frm.form"), "scrn_frm.form");
  EXPECT_EQ(scrn.name, "ScrnFrm");
  EXPECT_EQ(scrn.className, "TScrnFrm");
  // Has to be fatal, because children[0] is read next.
  ASSERT_EQ(scrn.children.size(), 1u);
  EXPECT_EQ(scrn.children[0].name, "tmrTick");
  EXPECT_EQ(scrn.children[0].className, "TTimer");

  const ObjectNode cfg = Parse(ReadSourceFile("resources/cfg_frm.form"), "cfg_frm.form");
  EXPECT_EQ(cfg.name, "CfgFrm");
  EXPECT_EQ(cfg.className, "TCfgFrm");
  EXPECT_FALSE(cfg.properties.empty());
}

}  // namespace
}  // namespace platform::description
