/*
 * Builds and parses D-Bus message arguments through libdbus iterators, so the library's pointers
 * must be loaded first. A Writer made on a message appends to it; one made on another Writer opens
 * a container there and closes it in its destructor, so it must go before the parent appends
 * again. A Reader walks the arguments forward once. Its first failure keeps Ok() false for good,
 * so a caller can read everything and check once at the end.
 */
#include "platform/drivers/atspi/dbus_message.h"

namespace platform::atspi {

Writer::Writer(DBusMessage* message) {
  dbus_message_iter_init_append(message, &iter_);
}

Writer::Writer(Writer& parent, int type, const char* signature) : parent_(&parent) {
  dbus_message_iter_open_container(&parent.iter_, type, signature, &iter_);
}

Writer::~Writer() {
  if (parent_) dbus_message_iter_close_container(&parent_->iter_, &iter_);
}

void Writer::String(std::string_view text) {
  // D-Bus strings are valid UTF-8 without NUL; what is not is sent without the fault.
  std::string copy;
  copy.reserve(text.size());
  for (char c : text)
    if (c != '\0') copy += c;
  // One malformed byte empties the whole text, while a NUL is only dropped: "a", NUL, "b" goes out
  // as "ab".
  if (!dbus_validate_utf8(copy.c_str(), nullptr)) copy.clear();
  const char* p = copy.c_str();
  dbus_message_iter_append_basic(&iter_, DBUS_TYPE_STRING, &p);
}

void Writer::ObjectPath(std::string_view path) {
  // A string_view need not end in NUL, which libdbus expects.
  std::string copy(path);
  const char* p = copy.c_str();
  dbus_message_iter_append_basic(&iter_, DBUS_TYPE_OBJECT_PATH, &p);
}

void Writer::Int32(std::int32_t value) {
  dbus_int32_t v = value;
  dbus_message_iter_append_basic(&iter_, DBUS_TYPE_INT32, &v);
}

void Writer::Int16(std::int16_t value) {
  dbus_int16_t v = value;
  dbus_message_iter_append_basic(&iter_, DBUS_TYPE_INT16, &v);
}

void Writer::UInt32(std::uint32_t value) {
  dbus_uint32_t v = value;
  dbus_message_iter_append_basic(&iter_, DBUS_TYPE_UINT32, &v);
}

void Writer::Double(double value) {
  dbus_message_iter_append_basic(&iter_, DBUS_TYPE_DOUBLE, &value);
}

void Writer::Boolean(bool value) {
  // dbus_bool_t is 32 bits wide, so the address of a C++ bool would not do.
  dbus_bool_t v = value ? TRUE : FALSE;
  dbus_message_iter_append_basic(&iter_, DBUS_TYPE_BOOLEAN, &v);
}

void Writer::Reference(std::string_view bus, std::string_view path) {
  // The struct closes as this local goes, after both members are in.
  Writer reference(*this, DBUS_TYPE_STRUCT, nullptr);
  reference.String(bus);
  reference.ObjectPath(path);
}

Reader::Reader(DBusMessage* message) {
  hasArgs_ = dbus_message_iter_init(message, &iter_);
}

bool Reader::Take(int type, void* into) {
  // A mismatch does not move on: UInt32() at a string gives 0, and String() then still reads that
  // string, with Ok() false.
  if (!hasArgs_ || dbus_message_iter_get_arg_type(&iter_) != type) {
    ok_ = false;
    return false;
  }
  dbus_message_iter_get_basic(&iter_, into);
  hasArgs_ = dbus_message_iter_next(&iter_);
  return true;
}

std::int32_t Reader::Int32() {
  dbus_int32_t v = 0;
  Take(DBUS_TYPE_INT32, &v);
  return v;
}

std::uint32_t Reader::UInt32() {
  dbus_uint32_t v = 0;
  Take(DBUS_TYPE_UINT32, &v);
  return v;
}

std::string Reader::String() {
  const char* v = nullptr;
  if (!Take(DBUS_TYPE_STRING, &v) || !v) return {};
  return v;
}

bool Reader::Boolean() {
  dbus_bool_t v = FALSE;
  Take(DBUS_TYPE_BOOLEAN, &v);
  return v != FALSE;
}

double Reader::VariantNumber() {
  if (!hasArgs_ || dbus_message_iter_get_arg_type(&iter_) != DBUS_TYPE_VARIANT) {
    ok_ = false;
    return 0;
  }
  DBusMessageIter inner;
  dbus_message_iter_recurse(&iter_, &inner);
  // Steps past the variant before its content is judged, so even an unsupported type leaves the
  // next read at the following argument.
  hasArgs_ = dbus_message_iter_next(&iter_);
  DBusBasicValue v{};
  switch (dbus_message_iter_get_arg_type(&inner)) {
    case DBUS_TYPE_DOUBLE:
      dbus_message_iter_get_basic(&inner, &v);
      return v.dbl;
    case DBUS_TYPE_INT32:
      dbus_message_iter_get_basic(&inner, &v);
      return v.i32;
    case DBUS_TYPE_UINT32:
      dbus_message_iter_get_basic(&inner, &v);
      return v.u32;
    case DBUS_TYPE_INT64:
      dbus_message_iter_get_basic(&inner, &v);
      return static_cast<double>(v.i64);
    default:
      ok_ = false;
      return 0;
  }
}

}  // namespace platform::atspi
