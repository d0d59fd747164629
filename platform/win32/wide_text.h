#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// The system's wide strings and the platform's UTF-8, converted by the system. Malformed input
// becomes replacement characters rather than failing: a name or caption always has some form.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

}  // namespace platform::win32
