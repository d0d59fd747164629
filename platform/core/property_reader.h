#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/types.h"
#include "platform/core/component.h"
#include "platform/core/node.h"

namespace platform::description {

// Hands one property of a description to a component and checks its value. Every fault throws
// EDescriptionError naming the description's file and the property's line.
class PropertyReader {
 public:
  using HandlerResolver = std::function<TNotifyEvent(std::string_view name)>;

  PropertyReader(const Property& property, std::string_view file, const HandlerResolver& handlers)
      : property_(property), file_(file), handlers_(handlers) {}

  std::string_view Name() const { return property_.name; }
  // Where the property is written, for a fault found only once the whole description is read.
  std::string_view File() const { return file_; }
  int Line() const { return property_.line; }

  std::int64_t Integer(std::int64_t min, std::int64_t max) const;
  std::string String() const;
  bool Boolean() const;
  std::string_view Identifier() const;
  std::vector<std::string> Set(std::initializer_list<std::string_view> allowed) const;
  TColor Color() const;
  // The handler of the description's root form that the value names.
  TNotifyEvent Handler() const;

  // An identifier out of a fixed list of (name, value) pairs, such as a border style.
  template <typename Enum, typename Choices>
  Enum Choice(const Choices& choices) const {
    std::string_view id = Identifier();
    for (const auto& [name, value] : choices)
      if (name == id) return value;
    Fail("unknown value '" + std::string(id) + "' for " + property_.name);
  }
  template <typename Enum>
  Enum Choice(std::initializer_list<std::pair<std::string_view, Enum>> choices) const {
    return Choice<Enum, std::initializer_list<std::pair<std::string_view, Enum>>>(choices);
  }

  [[noreturn]] void Fail(const std::string& message) const;

 private:
  void Expect(Value::Kind kind, std::string_view what) const;

  const Property& property_;
  std::string_view file_;
  const HandlerResolver& handlers_;
};

}  // namespace platform::description
