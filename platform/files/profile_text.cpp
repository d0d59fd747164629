#include "platform/files/profile_text.h"

#include <vector>

namespace platform::profile {

namespace {

// Spaces and tabs; and a bare CR (one not ending a line), so that a text ending in one reads the
// same once a line break is added after it.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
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

// The lines of `text`; a UTF-8 byte order mark at its start is not part of the first line.
std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t begin = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (begin < text.size()) {
    const std::size_t newline = text.find('\n', begin);
    const bool hasBreak = newline != std::string_view::npos;
    const std::size_t end = hasBreak ? newline + 1 : text.size();
    std::size_t contentEnd = hasBreak ? newline : text.size();
    if (hasBreak && contentEnd > begin && text[contentEnd - 1] == '\r') --contentEnd;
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

std::string_view LineEnding(std::string_view text) {
  const std::size_t newline = text.find('\n');
  return newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r' ? "\r\n"
                                                                                       : "\n";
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
  return std::string(Slice(text, place.key->value).substr(0, kMaxValueLength));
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
  std::string added;
  if (!place.section) {
    added.append("[").append(section).append("]");
    added.append(eol);
  }
  added.append(ident).append("=").append(value);
  if (breakFirst)
    added.insert(0, eol);
  else
    added.append(eol);

  result.append(text.substr(0, at));
  result.append(added);
  result.append(text.substr(at));
  return result;
}

}  // namespace platform::profile
