#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The private profile text format, on the bytes of a whole file: "[Section]" lines open
// sections, "Key=Value" lines inside them hold values, lines starting with ";" are comments. A
// line ends at CRLF, at a lone LF or at a lone CR. Names match without regard to ASCII case, and
// blanks (spaces and tabs) around names and values do not count. The first matching section and,
// inside it, the first matching key win. No I/O here.
namespace platform::profile {

// The most a read returns, as the classic fixed-size read buffer allowed.
inline constexpr std::size_t kMaxValueLength = 255;

// The value of `ident` in `section`, without one pair of matching quotes (" or ') around it, then
// cut to kMaxValueLength bytes; none when the section or the key is missing.
std::optional<std::string> ReadValue(std::string_view text, std::string_view section,
                                     std::string_view ident);

// Whether the names and the value can be written so that they read back: no line breaks, names
// neither empty nor with blanks around them, no "]" in a section name, no "=" in a key, and a key
// that does not start with ";" or "[". Blanks around the value, and a pair of quotes around what
// is left, are written but not read back.
bool CanWrite(std::string_view section, std::string_view ident, std::string_view value);

// `text` with `ident` in `section` set to `value`, every other byte as it was. An existing key
// keeps its line and only its value changes, quotes included; a new key goes after the last key
// line of its section, and a new section at the end of the text. New lines take the text's own
// line ending (its first one: CRLF, LF or CR; LF when it has none), and a text without a final
// line break stays so. None when CanWrite refuses the names or the value.
std::optional<std::string> WriteValue(std::string_view text, std::string_view section,
                                      std::string_view ident, std::string_view value);

}  // namespace platform::profile
