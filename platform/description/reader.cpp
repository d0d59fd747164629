/*
 * Turns description text into a tree of ObjectNodes in one pass over its lines. Run chooses the
 * header, end or property reader by a line's first word, and these move the cursor pos_ along the
 * current line. Objects not yet closed wait on the stack open_; an end pops the innermost and
 * moves it into its parent's children, or into root_ when it has no parent. The first fault throws
 * through Fail, so no partial tree is returned.
 */
#include "platform/description/reader.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/base/exception.h"
#include "platform/runtime/digits.h"

namespace platform::description {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
// Explicit ASCII ranges keep the answer independent of the locale and leave the bytes of non-ASCII
// UTF-8 characters out of identifiers.
bool IsIdentifierStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsIdentifierChar(char c) {
  return IsIdentifierStart(c) || DigitValue(c, 10) >= 0;
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append(1, '\'').append(text).append(1, '\'');
  return quoted;
}

class Reader {
 public:
  Reader(std::string_view text, std::string_view fileName) : text_(text), fileName_(fileName) {
    if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);  // editors' UTF-8 mark
  }

  ObjectNode Run() {
    while (NextLine()) {
      SkipBlanks();
      if (AtEnd() || line_[pos_] == '#') continue;
      // The root is set once the outermost object closes; after that, blank lines and comments are
      // still accepted.
      if (root_) Fail("text after the end of the root object");
      const std::size_t start = pos_;
      const std::string_view word = ReadIdentifier();
      if (word == "object") {
        ReadHeader();
      } else if (word == "end") {
        ReadEnd();
      } else {
        // The word may be the first part of a dotted name, so ReadProperty starts over from it. A
        // line that begins with no identifier also comes here and is reported there.
        pos_ = start;
        ReadProperty();
      }
    }
    // With several objects open, the innermost is reported, at the line of its header.
    if (!open_.empty()) {
      const ObjectNode& node = open_.back().node;
      Fail(node.line, "object " + Quoted(node.name) + " has no 'end'");
    }
    if (!root_) Fail(1, "no object in the description");
    return std::move(*root_);
  }

 private:
  // An object between its header and its `end`, with the names already taken inside it.
  // The views point into the text, which outlives the reading.
  struct OpenObject {
    ObjectNode node;
    // Views of the node's own strings could dangle when the node moves as open_ grows; views of
    // the text do not.
    std::unordered_set<std::string_view> propertyNames;
    std::unordered_set<std::string_view> childNames;
  };

  [[noreturn]] void Fail(int line, const std::string& message) const {
    throw EDescriptionError(fileName_, line, message);
  }
  [[noreturn]] void Fail(const std::string& message) const { Fail(lineNumber_, message); }

  // Moves to the next line, without its line break and trailing blanks.
  bool NextLine() {
    if (finished_) return false;
    std::size_t end = text_.find('\n', next_);
    // The last line needs no line break. A text that ends in one yields a further empty line,
    // which Run skips. After the last line next_ lies past the text, and finished_ keeps it from
    // being used.
    if (end == std::string_view::npos) {
      end = text_.size();
      finished_ = true;
    }
    line_ = text_.substr(next_, end - next_);
    next_ = end + 1;
    // Dropping '\r' here makes CRLF files read like LF ones.
    while (!line_.empty() && (IsBlank(line_.back()) || line_.back() == '\r')) {
      line_.remove_suffix(1);
    }
    pos_ = 0;
    ++lineNumber_;
    return true;
  }

  bool AtEnd() const { return pos_ == line_.size(); }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(line_[pos_]))
      ++pos_;
  }
  bool Accept(char c) {
    if (AtEnd() || line_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  // The identifier at the cursor, empty when there is none.
  std::string_view ReadIdentifier() {
    const std::size_t start = pos_;
    if (!AtEnd() && IsIdentifierStart(line_[pos_])) {
      while (!AtEnd() && IsIdentifierChar(line_[pos_]))
        ++pos_;
    }
    return line_.substr(start, pos_ - start);
  }
  void ExpectEndOfLine(const std::string& after) {
    SkipBlanks();
    if (!AtEnd()) Fail("unexpected text after " + after + ": " + Quoted(line_.substr(pos_)));
  }

  void ReadHeader() {
    static constexpr const char* kShape = " (expected 'object Name: Class')";
    SkipBlanks();
    const std::string_view name = ReadIdentifier();
    if (name.empty()) Fail(std::string("object header without a name") + kShape);
    SkipBlanks();
    if (!Accept(':')) Fail("object header without ':' after " + Quoted(name) + kShape);
    SkipBlanks();
    const std::string_view className = ReadIdentifier();
    if (className.empty()) Fail("object " + Quoted(name) + " without a class" + kShape);
    ExpectEndOfLine("the object header");
    // Tested before the push, so 64 objects may be open and a header inside the 64th fails. The
    // reader itself keeps its own stack, but code that walks the finished tree recurses.
    if (open_.size() >= static_cast<std::size_t>(kMaxDepth)) Fail("objects nested too deeply");
    // The name is entered in the parent's set at the header, so a duplicate is reported on its own
    // line. The same name under two different parents is accepted, and the root has no parent to
    // check.
    if (!open_.empty() && !open_.back().childNames.insert(name).second) {
      Fail("duplicate object name " + Quoted(name));
    }
    OpenObject object;
    object.node.name = name;
    object.node.className = className;
    object.node.line = lineNumber_;
    open_.push_back(std::move(object));
  }

  void ReadEnd() {
    ExpectEndOfLine("'end'");
    if (open_.empty()) Fail("'end' without an object");
    // Moved out before the pop destroys the entry; after the pop, back() is the parent.
    ObjectNode node = std::move(open_.back().node);
    open_.pop_back();
    if (open_.empty()) {
      root_ = std::move(node);
    } else {
      open_.back().node.children.push_back(std::move(node));
    }
  }

  // Takes the name as one slice of the line, so Font.Name stays a single string. Blanks may
  // surround the '=' but not the dots: Font .Name ends the name at Font and fails at the test for
  // '='.
  void ReadProperty() {
    const std::size_t start = pos_;
    if (ReadIdentifier().empty()) Fail("expected 'object', 'end' or a property");
    while (Accept('.')) {
      if (ReadIdentifier().empty()) {
        Fail("bad property name " + Quoted(line_.substr(start, pos_ - start)));
      }
    }
    const std::string_view name = line_.substr(start, pos_ - start);
    if (open_.empty()) Fail("property " + Quoted(name) + " outside an object");
    SkipBlanks();
    if (!Accept('=')) Fail("expected '=' after " + Quoted(name));
    SkipBlanks();
    if (AtEnd()) Fail("missing value for " + Quoted(name));
    Value value = ReadValue();
    ExpectEndOfLine("the value of " + Quoted(name));
    OpenObject& object = open_.back();
    // Names compare exactly, so Left and left are two properties.
    if (!object.propertyNames.insert(name).second) Fail("duplicate property " + Quoted(name));
    object.node.properties.push_back(Property{std::string(name), std::move(value), lineNumber_});
  }

  // The cursor must be on a character, which ReadProperty has checked. That first character alone
  // decides the kind of value.
  Value ReadValue() {
    const char c = line_[pos_];
    Value value;
    if (c == '\'') {
      value.kind = Value::Kind::String;
      value.text = ReadString();
    } else if (c == '[') {
      value.kind = Value::Kind::Set;
      value.items = ReadSet();
    } else if (c == '+' || c == '-' || c == '$' || DigitValue(c, 10) >= 0) {
      value.kind = Value::Kind::Integer;
      value.integer = ReadInteger();
    } else if (IsIdentifierStart(c)) {
      value.kind = Value::Kind::Identifier;
      value.text = ReadIdentifier();
    } else {
      Fail("bad value " + Quoted(line_.substr(pos_)));
    }
    return value;
  }

  std::int64_t ReadInteger() {
    const std::size_t start = pos_;
    // The sign comes before the base mark, so -$10 is -16.
    const bool negative = line_[pos_] == '-';
    if (negative || line_[pos_] == '+') ++pos_;
    const int base = Accept('$') ? 16 : 10;
    // The magnitude of INT64_MIN is one more than INT64_MAX.
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    const DigitRun run = ReadDigits(line_.substr(pos_), base, limit);
    pos_ += run.length;
    const bool junk = !AtEnd() && IsIdentifierChar(line_[pos_]);  // such as 12a
    // Takes in the rest of the word so that the message shows all of it: for 12a the digits stop
    // after 12, yet the token reads 12a.
    while (!AtEnd() && IsIdentifierChar(line_[pos_]))
      ++pos_;
    const std::string_view token = line_.substr(start, pos_ - start);
    if (run.length == 0 || junk) Fail("bad integer " + Quoted(token));
    // Comes after the test for junk, so a malformed number is called bad even when its digits also
    // overflow.
    if (run.overflow) Fail("integer out of range " + Quoted(token));
    // Unsigned negation wraps, and the conversion is modular, so INT64_MIN comes out right.
    return static_cast<std::int64_t>(negative ? 0 - run.value : run.value);
  }

  std::string ReadString() {
    ++pos_;  // the opening quote
    std::string text;
    for (;;) {
      // The line is all there is to read, so a string cannot continue on the next one.
      if (AtEnd()) Fail("unterminated string");
      const char c = line_[pos_++];
      if (c == '\'') {
        // A quote ends the string unless another follows; then the second is consumed and the
        // first is added below. So 'it''s' gives it's, and '' alone gives an empty string.
        if (!Accept('\'')) return text;
      }
      text += c;
    }
  }

  std::vector<std::string> ReadSet() {
    ++pos_;  // the opening bracket
    std::vector<std::string> items;
    SkipBlanks();
    // An empty set is possible just here. Within the loop a comma must be followed by an
    // identifier, so [a,] is rejected.
    if (Accept(']')) return items;
    for (;;) {
      SkipBlanks();
      const std::string_view item = ReadIdentifier();
      if (item.empty()) Fail("bad set: expected an identifier");
      // Items keep their order, and a repeated one is kept twice.
      items.emplace_back(item);
      SkipBlanks();
      if (Accept(']')) return items;
      if (!Accept(',')) Fail("bad set: expected ',' or ']'");
    }
  }

  std::string_view text_;
  std::string_view fileName_;
  std::size_t next_ = 0;  // where the next line starts
  bool finished_ = false;
  // NextLine counts up before a line is read, so the first line is 1.
  int lineNumber_ = 0;
  std::string_view line_;
  std::size_t pos_ = 0;
  // Outermost object first; properties and headers belong to the last.
  std::vector<OpenObject> open_;
  std::optional<ObjectNode> root_;
};

}  // namespace

ObjectNode Parse(std::string_view text, std::string_view fileName) {
  return Reader(text, fileName).Run();
}

}  // namespace platform::description
