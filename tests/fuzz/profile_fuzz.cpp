// Feeds arbitrary bytes to the profile text format as a file. The names to look up and the key
// to update come from the input: after a NUL byte as "section NUL key NUL value", else from the
// file's own section and key lines. Checks that reads stay within their cap, that an update reads
// back as written, touches no other key, changes at most one line of the old text, takes the
// file's line ending, and is idempotent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/profile_text.h"

namespace {

using platform::profile::CanWrite;
using platform::profile::kMaxValueLength;
using platform::profile::ReadValue;
using platform::profile::WriteValue;

void Check(bool condition) {
  if (!condition) std::abort();
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back()))
    s.remove_suffix(1);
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
    std::size_t end = text.find('\n', begin);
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

std::size_t BareLineFeeds(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) ++count;
  return count;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string_view text = input.substr(0, nul);

  std::vector<std::string> sections, keys;
  CollectNames(text, sections, keys);
  std::string section, ident, value;
  if (nul != std::string_view::npos) {
    std::string_view rest = input.substr(nul + 1);
    const std::size_t a = rest.find('\0');
    section = rest.substr(0, a);
    rest = a == std::string_view::npos ? std::string_view() : rest.substr(a + 1);
    const std::size_t b = rest.find('\0');
    ident = rest.substr(0, b);
    value = b == std::string_view::npos ? std::string_view() : rest.substr(b + 1);
  } else {
    section = sections.empty() ? "Config" : MixCase(sections[size % sections.size()]);
    ident = keys.empty() ? "Speed" : MixCase(keys[(size / 3) % keys.size()]);
    value = std::to_string(size);
  }
  sections.push_back(section);
  keys.push_back(ident);

  for (const std::string& s : sections)
    for (const std::string& k : keys)
      if (const auto found = ReadValue(text, s, k)) Check(found->size() <= kMaxValueLength);

  const std::optional<std::string> written = WriteValue(text, section, ident, value);
  Check(written.has_value() == CanWrite(section, ident, value));
  if (!written) return 0;

  // The update reads back as written, blanks around it aside, cut to the cap.
  const std::string_view trimmedValue = Trim(value);
  Check(ReadValue(*written, section, ident) == trimmedValue.substr(0, kMaxValueLength));

  // No other key reads differently.
  for (const std::string& s : sections)
    for (const std::string& k : keys)
      if (!(SameName(s, section) && SameName(k, ident)))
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
  Check(changed.find('\n') == std::string_view::npos);
  if (!ReadValue(text, section, ident)) Check(changed.empty());

  // A file whose lines end in CRLF gets no bare LF.
  const std::size_t firstBreak = text.find('\n');
  if (firstBreak != std::string_view::npos && firstBreak > 0 && text[firstBreak - 1] == '\r')
    Check(BareLineFeeds(*written) == BareLineFeeds(text));

  // Writing the same again changes nothing.
  if (trimmedValue.size() == value.size())
    Check(WriteValue(*written, section, ident, value) == *written);
  return 0;
}
