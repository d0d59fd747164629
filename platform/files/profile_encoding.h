#pragma once

#include <optional>
#include <string>
#include <string_view>

// The profile text format (profile_text.h) on a whole file as other programs write it. A file
// that starts with a UTF-16 byte order mark (FF FE little-endian, FE FF big-endian, as a text
// editor saves "Unicode") holds UTF-16 text: it is read as UTF-8 and updated in its own encoding,
// the mark and every code unit outside the change kept. Any other file is 8-bit text (ANSI, or
// UTF-8 with or without its mark), read and updated byte for byte. No I/O here.
namespace platform::profile {

// As ReadValue, on the file's text; the value comes as UTF-8 from a UTF-16 file. A UTF-16 file
// with an odd byte at its end is read without it.
std::optional<std::string> ReadFileValue(std::string_view file, std::string_view section,
                                         std::string_view ident);

// As WriteValue, on the file's text, in its encoding. None also when the file is UTF-16 that
// cannot be written back whole (an odd byte at its end), or when the names or the value are not
// UTF-8 that UTF-16 can hold.
std::optional<std::string> WriteFileValue(std::string_view file, std::string_view section,
                                          std::string_view ident, std::string_view value);

}  // namespace platform::profile
