#include "platform/files/utf16_codec.h"

#include <cstdint>

namespace platform::utf16 {

namespace {

bool IsHighSurrogate(std::uint32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(std::uint32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

std::uint32_t UnitAt(std::string_view bytes, std::size_t index, ByteOrder order) {
  const auto first = static_cast<unsigned char>(bytes[2 * index]);
  const auto second = static_cast<unsigned char>(bytes[2 * index + 1]);
  return order == ByteOrder::Little ? first | second << 8 : first << 8 | second;
}

void AppendUnit(std::string& out, std::uint32_t unit, ByteOrder order) {
  const char high = static_cast<char>(unit >> 8);
  const char low = static_cast<char>(unit & 0xFF);
  if (order == ByteOrder::Little)
    out.append({low, high});
  else
    out.append({high, low});
}

void AppendEightBit(std::string& out, std::uint32_t value) {
  if (value < 0x80) {
    out.push_back(static_cast<char>(value));
  } else if (value < 0x800) {
    out.push_back(static_cast<char>(0xC0 | value >> 6));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else if (value < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | value >> 12));
    out.push_back(static_cast<char>(0x80 | (value >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | value >> 18));
    out.push_back(static_cast<char>(0x80 | (value >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  }
}

// The value of the sequence at `pos`, moving `pos` past it; none when it is malformed or not the
// shortest form of its value.
std::optional<std::uint32_t> NextValue(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length;
  std::uint32_t value;
  std::uint32_t least;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - pos < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = value << 6 | (next & 0x3F);
  }
  if (value < least || value > 0x10FFFF) return std::nullopt;
  pos += length;
  return value;
}

}  // namespace

std::optional<std::string> Decode(std::string_view bytes, ByteOrder order) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  const std::size_t count = bytes.size() / 2;
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t unit = UnitAt(bytes, i, order);
    if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(UnitAt(bytes, i + 1, order))) {
      AppendEightBit(text,
                     0x10000 + ((unit - 0xD800) << 10) + (UnitAt(bytes, ++i, order) - 0xDC00));
    } else {
      AppendEightBit(text, unit);
    }
  }
  return text;
}

std::optional<std::string> Encode(std::string_view text, ByteOrder order) {
  std::string bytes;
  bytes.reserve(2 * text.size());
  bool afterHighSurrogate = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::optional<std::uint32_t> value = NextValue(text, pos);
    if (!value || (afterHighSurrogate && IsLowSurrogate(*value))) return std::nullopt;
    afterHighSurrogate = IsHighSurrogate(*value);
    if (*value < 0x10000) {
      AppendUnit(bytes, *value, order);
    } else {
      AppendUnit(bytes, 0xD800 + ((*value - 0x10000) >> 10), order);
      AppendUnit(bytes, 0xDC00 + ((*value - 0x10000) & 0x3FF), order);
    }
  }
  return bytes;
}

}  // namespace platform::utf16
