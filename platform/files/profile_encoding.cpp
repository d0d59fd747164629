/*
 * Lets the 8-bit key lookup and edit work on UTF-16 files too. The first two bytes choose the
 * path: without a mark the bytes go straight through, with one the rest is decoded to UTF-8,
 * worked on and, for a write, encoded back behind the same mark. A step that fails ends the call
 * with none.
 */
#include "platform/files/profile_encoding.h"

#include "platform/files/profile_text.h"
#include "platform/files/utf16_codec.h"

namespace platform::profile {

namespace {

constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";

// The byte order of a UTF-16 file, none for 8-bit text.
std::optional<utf16::ByteOrder> Utf16Order(std::string_view file) {
  if (file.starts_with(kLittleEndianMark)) return utf16::ByteOrder::Little;
  if (file.starts_with(kBigEndianMark)) return utf16::ByteOrder::Big;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadFileValue(std::string_view file, std::string_view section,
                                         std::string_view ident) {
  const std::optional<utf16::ByteOrder> order = Utf16Order(file);
  if (!order) return ReadValue(file, section, ident);
  // Both marks are two bytes long, so this size serves either order.
  std::string_view units = file.substr(kLittleEndianMark.size());
  // With 7 bytes after the mark, 7 % 2 = 1 is cut and three units are decoded.
  units.remove_suffix(units.size() % 2);
  const std::optional<std::string> text = utf16::Decode(units, *order);
  return text ? ReadValue(*text, section, ident) : std::nullopt;
}

std::optional<std::string> WriteFileValue(std::string_view file, std::string_view section,
                                          std::string_view ident, std::string_view value) {
  const std::optional<utf16::ByteOrder> order = Utf16Order(file);
  if (!order) return WriteValue(file, section, ident, value);
  // Decoding loses nothing, so encoding the updated text gives back every unit it did not touch.
  const std::string_view mark = file.substr(0, kLittleEndianMark.size());
  // An odd last byte is left in, unlike when reading: cutting it would drop a byte of the user's
  // file from the rewritten one.
  const std::optional<std::string> text = utf16::Decode(file.substr(mark.size()), *order);
  if (!text) return std::nullopt;
  const std::optional<std::string> updated = WriteValue(*text, section, ident, value);
  if (!updated) return std::nullopt;
  const std::optional<std::string> units = utf16::Encode(*updated, *order);
  if (!units) return std::nullopt;
  return std::string(mark) + *units;
}

}  // namespace platform::profile
