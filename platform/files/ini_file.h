#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/object.h"

namespace platform {

// A private profile file, read and updated key by key as the system's profile functions do (the
// format is in profile_text.h, the encodings a file may have in profile_encoding.h). A bare file
// name lives in the user's configuration folder (profile_location.h), and is read from the
// legacy folder while it is not there yet (profile_file.h). Every read looks at the
// file afresh; a read never fails and never creates anything, an unusable file reading as a
// missing one. A failed write throws Exception "Unable to write to <FileName()>" and leaves the
// file as it was.
class TIniFile : public TObject {
 public:
  explicit TIniFile(std::string fileName);

  // The name as given, not where it was looked for.
  const std::string& FileName() const { return fileName_; }

  std::string ReadString(std::string_view section, std::string_view ident,
                         std::string_view defaultValue) const;
  // The value as the run-time library reads an integer (StrToInt), with a leading "0x" or "0X"
  // taken as "$"; anything unreadable gives the default.
  std::int32_t ReadInteger(std::string_view section, std::string_view ident,
                           std::int32_t defaultValue) const;

  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  // Decimal, "-" for negatives, no leading zeros.
  void WriteInteger(std::string_view section, std::string_view ident, std::int32_t value);

 private:
  std::string fileName_;
};

}  // namespace platform
