/*
 * Each call locates the file again from the stored name and works on its whole bytes, so no parsed
 * state lasts between calls. Reads end in the caller's default when the file or key gives nothing;
 * writes hand the key's edit to UpdateProfileFile as a callback. The integer methods only convert
 * text around the string ones.
 */
#include "platform/files/ini_file.h"

#include <optional>

#include "platform/base/exception.h"
#include "platform/files/profile_encoding.h"
#include "platform/files/profile_file.h"
#include "platform/runtime/str_to_int.h"

namespace platform {

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

std::string TIniFile::ReadString(std::string_view section, std::string_view ident,
                                 std::string_view defaultValue) const {
  const WholeFile file = ReadProfileFile(LocateProfile(fileName_));
  if (file.state == WholeFile::State::Read)
    if (std::optional<std::string> value = profile::ReadFileValue(file.bytes, section, ident))
      return std::move(*value);
  return std::string(defaultValue);
}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view ident,
                                   std::int32_t defaultValue) const {
  std::string text = ReadString(section, ident, "");
  // "0x1F" becomes "$1F"; only the very start is tested, so "-0x1F" reaches StrToInt unchanged.
  if (text.starts_with("0x") || text.starts_with("0X")) text.replace(0, 2, "$");
  return StrToInt(text).value_or(defaultValue);
}

void TIniFile::WriteString(std::string_view section, std::string_view ident,
                           std::string_view value) {
  // May run twice, on the legacy bytes and then on the current ones, so it must keep no state.
  const bool written = UpdateProfileFile(LocateProfile(fileName_), [&](std::string_view current) {
    return profile::WriteFileValue(current, section, ident, value);
  });
  if (!written) throw Exception("Unable to write to " + fileName_);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, std::int32_t value) {
  WriteString(section, ident, std::to_string(value));
}

}  // namespace platform
