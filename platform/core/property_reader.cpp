#include "platform/core/property_reader.h"

#include <algorithm>

#include "platform/base/exception.h"
#include "platform/graphics/colors.h"

namespace platform::description {

void PropertyReader::Fail(const std::string& message) const {
  throw EDescriptionError(file_, property_.line, message);
}

void PropertyReader::Expect(Value::Kind kind, std::string_view what) const {
  if (property_.value.kind != kind) Fail(property_.name + " takes " + std::string(what));
}

std::int64_t PropertyReader::Integer(std::int64_t min, std::int64_t max) const {
  Expect(Value::Kind::Integer, "an integer");
  std::int64_t v = property_.value.integer;
  if (v < min || v > max)
    Fail(property_.name + " must be from " + std::to_string(min) + " to " + std::to_string(max));
  return v;
}

std::string PropertyReader::String() const {
  Expect(Value::Kind::String, "a quoted string");
  return property_.value.text;
}

std::string_view PropertyReader::Identifier() const {
  Expect(Value::Kind::Identifier, "a name");
  return property_.value.text;
}

bool PropertyReader::Boolean() const {
  return Choice<bool>({{"True", true}, {"False", false}});
}

std::vector<std::string> PropertyReader::Set(
    std::initializer_list<std::string_view> allowed) const {
  Expect(Value::Kind::Set, "a set such as [a, b]");
  for (const std::string& item : property_.value.items)
    if (std::ranges::find(allowed, item) == allowed.end())
      Fail("unknown member '" + item + "' in " + property_.name);
  return property_.value.items;
}

TColor PropertyReader::Color() const {
  if (property_.value.kind == Value::Kind::Integer)
    return static_cast<TColor>(Integer(0, 0xFFFFFF));
  std::string_view id = Identifier();
  if (auto color = ColorByName(id)) return *color;
  Fail("unknown colour '" + std::string(id) + "'");
}

TNotifyEvent PropertyReader::Handler() const {
  std::string_view id = Identifier();
  TNotifyEvent handler = handlers_ ? handlers_(id) : TNotifyEvent{};
  if (!handler) Fail("no handler named '" + std::string(id) + "'");
  return handler;
}

}  // namespace platform::description
