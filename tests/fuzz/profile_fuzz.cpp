// Feeds arbitrary bytes to the profile text format as a file. A file that starts with a UTF-16
// byte order mark is taken as UTF-16, with the names to look up and the key to update from its
// own section and key lines; any other is 8-bit text, with the names after a NUL byte as
// "section NUL key NUL value", else from its lines. Checks that reads stay within their cap, that
// an update reads back as written, touches no other key, changes at most one line of the old text,
// takes the file's line ending, and is idempotent; that UTF-16 units decode and encode back to
// themselves, whatever they are, and that a UTF-16 file reads and updates exactly as its text does
// in 8 bits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/profile_encoding.h"
#include "platform/files/profile_text.h"
#include "platform/files/utf16_codec.h"

namespace {

using platform::profile::CanWrite;
using platform::profile::kMaxValueLength;
using platform::profile::ReadFileValue;
using platform::profile::ReadValue;
using platform::profile::WriteFileValue;
using platform::profile::WriteValue;
namespace utf16 = platform::utf16;

void Check(bool condition) {
  if (!condition) std::abort();
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

std::string_view Unquote(std::string_view s) {
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
    return s.substr(1, s.size() - 2);
  return s;
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Section and key names as they stand in the text's lines, found by a plain line split.
void CollectNames(std::string_view text, std::vector<std::string>& sections,
                  std::vector<std::string>& keys) {
  std::size_t begin = 0;
  while (begin < text.size() && (sections.size() < 6 || keys.size() < 6)) {
    std::size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(begin, end - begin));
    if (line.starts_with('[')) {
      sections.emplace_back(Trim(line.substr(1, line.find(']') - 1)));
    } else if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
      keys.emplace_back(Trim(line.substr(0, equals)));
    }
    begin = end + 1;
  }
}

struct Breaks {
  std::size_t crlf = 0, lf = 0, cr = 0;
  bool operator==(const Breaks&) const = default;
};

Breaks CountBreaks(std::string_view text) {
  Breaks breaks;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
      ++breaks.crlf, ++i;
    else if (text[i] == '\r')
      ++breaks.cr;
    else if (text[i] == '\n')
      ++breaks.lf;
  return breaks;
}

// Swaps the case of every other letter, so that lookups exercise case-blind matching.
std::string MixCase(std::string_view name) {
  std::string mixed(name);
  for (std::size_t i = 0; i < mixed.size(); i += 2) {
    const char c = mixed[i];
    if (c >= 'a' && c <= 'z') mixed[i] = static_cast<char>(c - 32);
    if (c >= 'A' && c <= 'Z') mixed[i] = static_cast<char>(c + 32);
  }
  return mixed;
}

struct Lookup {
  std::vector<std::string> sections, keys;  // every name to look up, the updated ones included
  std::string section, ident, value;        // the update
};

// Names from the text's own lines, the update's picked by the input's size.
Lookup FromLines(std::string_view text, std::size_t size) {
  Lookup lookup;
  CollectNames(text, lookup.sections, lookup.keys);
  lookup.section =
      lookup.sections.empty() ? "Config" : MixCase(lookup.sections[size % lookup.sections.size()]);
  lookup.ident =
      lookup.keys.empty() ? "Speed" : MixCase(lookup.keys[(size / 3) % lookup.keys.size()]);
  lookup.value = std::to_string(size);
  lookup.sections.push_back(lookup.section);
  lookup.keys.push_back(lookup.ident);
  return lookup;
}

// The invariants of the 8-bit text format; the updated text, when there is one.
std::optional<std::string> CheckText(std::string_view text, const Lookup& l) {
  for (const std::string& s : l.sections)
    for (const std::string& k : l.keys)
      if (const auto found = ReadValue(text, s, k)) Check(found->size() <= kMaxValueLength);

  std::optional<std::string> written = WriteValue(text, l.section, l.ident, l.value);
  Check(written.has_value() == CanWrite(l.section, l.ident, l.value));
  if (!written) return written;

  // The update reads back as written, blanks and then quotes around it aside, cut to the cap.
  const std::string_view trimmedValue = Trim(l.value);
  Check(ReadValue(*written, l.section, l.ident) ==
        Unquote(trimmedValue).substr(0, kMaxValueLength));

  // No other key reads differently.
  for (const std::string& s : l.sections)
    for (const std::string& k : l.keys)
      if (!(SameName(s, l.section) && SameName(k, l.ident)))
        Check(ReadValue(*written, s, k) == ReadValue(text, s, k));

  // What changed of the old text lies within one line, and nothing at all when a line was added.
  std::size_t prefix = 0;
  while (prefix < text.size() && prefix < written->size() && text[prefix] == (*written)[prefix])
    ++prefix;
  std::size_t suffix = 0;
  while (suffix < text.size() - prefix && suffix < written->size() - prefix &&
         text[text.size() - 1 - suffix] == (*written)[written->size() - 1 - suffix])
    ++suffix;
  const std::string_view changed = text.substr(prefix, text.size() - prefix - suffix);
  Check(changed.find_first_of("\r\n") == std::string_view::npos);
  if (!ReadValue(text, l.section, l.ident)) Check(changed.empty());

  // New lines end as the text's first line does: no line break of another kind appears. (A CR
  // added before an LF that was there makes one CRLF of the two, hence the CR-first rule.)
  const Breaks before = CountBreaks(text), after = CountBreaks(*written);
  const std::size_t first = text.find_first_of("\r\n");
  if (first == std::string_view::npos || text[first] == '\n') {
    Check(after.cr == before.cr && after.crlf == before.crlf);
  } else if (first + 1 < text.size() && text[first + 1] == '\n') {
    Check(after.cr == before.cr && after.lf == before.lf);
  } else {
    Check(std::count(written->begin(), written->end(), '\n') ==
          std::count(text.begin(), text.end(), '\n'));
  }

  // Writing the same again changes nothing.
  if (trimmedValue.size() == l.value.size())
    Check(WriteValue(*written, l.section, l.ident, l.value) == *written);
  return written;
}

// A UTF-16 file behaves exactly as its text does in 8 bits.
void CheckUtf16File(std::string_view file, std::string_view text, const Lookup& l,
                    const std::optional<std::string>& written, utf16::ByteOrder order) {
  for (const std::string& s : l.sections)
    for (const std::string& k : l.keys)
      Check(ReadFileValue(file, s, k) == ReadValue(text, s, k));
  const std::optional<std::string> fileWritten = WriteFileValue(file, l.section, l.ident, l.value);
  std::optional<std::string> expected;
  if (written && file.size() % 2 == 0)
    if (const std::optional<std::string> units = utf16::Encode(*written, order))
      expected = std::string(file.substr(0, 2)) + *units;
  Check(fileWritten == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const bool little = input.starts_with("\xFF\xFE"), big = input.starts_with("\xFE\xFF");
  if (little || big) {
    const utf16::ByteOrder order = little ? utf16::ByteOrder::Little : utf16::ByteOrder::Big;
    std::string_view units = input.substr(2);
    units.remove_suffix(units.size() % 2);
    // Any units at all come back as they were.
    const std::optional<std::string> text = utf16::Decode(units, order);
    Check(text && utf16::Encode(*text, order) == units);
    const Lookup lookup = FromLines(*text, size);
    const std::optional<std::string> written = CheckText(*text, lookup);
    // Names and a value taken from the text itself always fit back into UTF-16.
    if (written && size % 2 == 0) Check(utf16::Encode(*written, order).has_value());
    CheckUtf16File(input, *text, lookup, written, order);
    return 0;
  }

  const std::size_t nul = input.find('\0');
  const std::string_view text = input.substr(0, nul);
  Lookup lookup = FromLines(text, size);
  if (nul != std::string_view::npos) {
    std::string_view rest = input.substr(nul + 1);
    const std::size_t a = rest.find('\0');
    lookup.section = rest.substr(0, a);
    rest = a == std::string_view::npos ? std::string_view() : rest.substr(a + 1);
    const std::size_t b = rest.find('\0');
    lookup.ident = rest.substr(0, b);
    lookup.value = b == std::string_view::npos ? std::string_view() : rest.substr(b + 1);
    lookup.sections.push_back(lookup.section);
    lookup.keys.push_back(lookup.ident);
  }
  const std::optional<std::string> written = CheckText(text, lookup);
  Check(WriteFileValue(text, lookup.section, lookup.ident, lookup.value) == written);

  // The same text saved as UTF-16, where it can be.
  for (const utf16::ByteOrder order : {utf16::ByteOrder::Little, utf16::ByteOrder::Big})
    if (const std::optional<std::string> units = utf16::Encode(text, order)) {
      const std::string mark = order == utf16::ByteOrder::Little ? "\xFF\xFE" : "\xFE\xFF";
      CheckUtf16File(mark + *units, text, lookup, written, order);
    }
  return 0;
}
