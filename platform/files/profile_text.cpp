#include "platform/files/profile_text.h"

#include <vector>

namespace platform::profile {

namespace {

// A CR is never a blank: alone or before an LF it ends a line.
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// A range [begin, end) of the text.
struct Span {
  std::size_t begin;
  std::size_t end;
};

// [begin, end) without the blanks at either end; when it is all blanks, the empty range sits
// after them, so a value written there follows the blanks after the "=".
Span Trimmed(std::string_view text, std::size_t begin, std::size_t end) {
  while (begin < end && IsBlank(text[begin]))
    ++begin;
  while (end > begin && IsBlank(text[end - 1]))
    --end;
  return {begin, end};
}

enum class LineKind { Other, Section, Key };

struct Line {
  std::size_t end;  // after the line break, or the end of the text when there is none
  bool hasBreak;
  LineKind kind = LineKind::Other;
  Span name{0, 0};   // the section's or the key's name
  Span value{0, 0};  // a key's value
};

Line ClassifyLine(std::string_view text, std::size_t begin, std::size_t contentEnd) {
  Line line{};
  std::size_t pos = begin;
  while (pos < contentEnd && IsBlank(text[pos]))
    ++pos;
  if (pos == contentEnd || text[pos] == ';') return line;
  const std::string_view content = text.substr(0, contentEnd);
  if (text[pos] == '[') {
    const std::size_t close = content.find(']', pos + 1);
    line.kind = LineKind::Section;
    line.name = Trimmed(text, pos + 1, close == std::string_view::npos ? contentEnd : close);
    return line;
  }
  const std::size_t equals = content.find('=', pos);
  if (equals == std::string_view::npos) return line;
  line.kind = LineKind::Key;
  line.name = Trimmed(text, pos, equals);
  line.value = Trimmed(text, equals + 1, contentEnd);
  return line;
}

// The length of the line break at `pos` (CRLF, a lone LF or a lone CR), 0 when there is none.
std::size_t BreakLength(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  if (text[pos] == '\n') return 1;
  if (text[pos] != '\r') return 0;
  return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
}

// The lines of `text`; a UTF-8 byte order mark at its start is not part of the first line.
std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t begin = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (begin < text.size()) {
    const std::size_t breakAt = text.find_first_of("\r\n", begin);
    const bool hasBreak = breakAt != std::string_view::npos;
    const std::size_t contentEnd = hasBreak ? breakAt : text.size();
    const std::size_t end = contentEnd + BreakLength(text, contentEnd);
    Line line = ClassifyLine(text, begin, contentEnd);
    line.end = end;
    line.hasBreak = hasBreak;
    lines.push_back(line);
    begin = end;
  }
  return lines;
}

std::string_view Slice(std::string_view text, Span span) {
  return text.substr(span.begin, span.end - span.begin);
}

// Where a key is, or where it would go.
struct Place {
  const Line* section = nullptr;  // the first matching section's header line
  const Line* key = nullptr;      // the first matching key inside it
  const Line* lastKey = nullptr;  // the section's last key line, or its header
};

Place Find(std::string_view text, const std::vector<Line>& lines, std::string_view section,
           std::string_view ident) {
  Place place;
  for (const Line& line : lines) {
    if (line.kind == LineKind::Section) {
      if (place.section) break;  // the first matching section has ended
      if (SameName(Slice(text, line.name), section)) place.section = place.lastKey = &line;
    } else if (line.kind == LineKind::Key && place.section) {
      place.lastKey = &line;
      if (!place.key && SameName(Slice(text, line.name), ident)) place.key = &line;
    }
  }
  return place;
}

// The text's first line break decides; LF when it has none.
std::string_view LineEnding(std::string_view text) {
  const std::size_t at = text.find_first_of("\r\n");
  if (at == std::string_view::npos || text[at] == '\n') return "\n";
  return BreakLength(text, at) == 2 ? "\r\n" : "\r";
}

// A value in one pair of matching quotes reads without them, as the profile functions read it.
std::string_view Unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

bool IsName(std::string_view name, std::string_view forbidden) {
  return !name.empty() && !IsBlank(name.front()) && !IsBlank(name.back()) &&
         name.find_first_of(forbidden) == std::string_view::npos;
}

}  // namespace

std::optional<std::string> ReadValue(std::string_view text, std::string_view section,
                                     std::string_view ident) {
  const std::vector<Line> lines = SplitLines(text);
  const Place place = Find(text, lines, section, ident);
  if (!place.key) return std::nullopt;
  return std::string(Unquoted(Slice(text, place.key->value)).substr(0, kMaxValueLength));
}

bool CanWrite(std::string_view section, std::string_view ident, std::string_view value) {
  return IsName(section, "\r\n]") && IsName(ident, "\r\n=") && ident.front() != ';' &&
         ident.front() != '[' && value.find_first_of("\r\n") == std::string_view::npos;
}

std::optional<std::string> WriteValue(std::string_view text, std::string_view section,
                                      std::string_view ident, std::string_view value) {
  if (!CanWrite(section, ident, value)) return std::nullopt;
  const std::vector<Line> lines = SplitLines(text);
  const Place place = Find(text, lines, section, ident);
  const std::string_view eol = LineEnding(text);

  std::string result;
  result.reserve(text.size() + section.size() + ident.size() + value.size() + 8);
  if (place.key) {
    result.append(text.substr(0, place.key->value.begin));
    result.append(value);
    result.append(text.substr(place.key->value.end));
    return result;
  }

  // New lines go after `after` (the end of the text when null), keeping a missing final line
  // break missing.
  const Line* after = place.section ? place.lastKey : (lines.empty() ? nullptr : &lines.back());
  const std::size_t at = after ? after->end : text.size();
  const bool breakFirst = after && !after->hasBreak;
  result.append(text.substr(0, at));
  if (breakFirst) result.append(eol);
  if (!place.section) result.append("[").append(section).append("]").append(eol);
  result.append(ident).append("=").append(value);
  if (!breakFirst) result.append(eol);
  result.append(text.substr(at));
  return result;
}

}  // namespace platform::profile
