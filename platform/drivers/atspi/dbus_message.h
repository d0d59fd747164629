#pragma once

#include "platform/drivers/atspi/dbus_library.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::atspi {

// Appends the arguments of a message, or the members of a container opened inside another,
// which closes as the writer goes.
class Writer {
 public:
  explicit Writer(DBusMessage* message);
  // `signature` is the contents' type for arrays and variants, null for structs and entries.
  Writer(Writer& parent, int type, const char* signature);
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void String(std::string_view text);
  void ObjectPath(std::string_view path);
  void Int32(std::int32_t value);
  void Int16(std::int16_t value);
  void UInt32(std::uint32_t value);
  void Double(double value);
  void Boolean(bool value);
  // A reference to an object: (so), its bus name and path.
  void Reference(std::string_view bus, std::string_view path);

 private:
  DBusMessageIter iter_{};
  Writer* parent_ = nullptr;
};

// Reads the arguments of a message in order; a missing or mistyped one reads as empty and
// leaves Ok() false, so that a request from a confused client is answered with an error.
class Reader {
 public:
  explicit Reader(DBusMessage* message);

  std::int32_t Int32();
  std::uint32_t UInt32();
  std::string String();
  bool Boolean();
  // A variant holding a number of any of the types a client may send one as.
  double VariantNumber();
  bool Ok() const { return ok_; }

 private:
  bool Take(int type, void* into);

  DBusMessageIter iter_{};
  bool hasArgs_ = false;
  bool ok_ = true;
};

}  // namespace platform::atspi
