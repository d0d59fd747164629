#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/property_reader.h"

namespace platform {
class TComponent;
}

namespace platform::description {

// The properties a class publishes to window descriptions, each registered by name with its
// type. A class's table extends its base class's, so a derived class lists only what it adds;
// a name it lists again replaces the base's entry.
class PropertyTable {
 public:
  struct Entry {
    std::string name;  // may be dotted: Font.Name
    std::function<void(TComponent&, const PropertyReader&)> apply;
  };

  PropertyTable(const PropertyTable* base, std::vector<Entry> entries)
      : base_(base), entries_(std::move(entries)) {}

  const Entry* Find(std::string_view name) const;

 private:
  const PropertyTable* base_;
  std::vector<Entry> entries_;
};

// Typed entries for the properties of class C. The setters are C's own; each reads the value
// with the reader's check for its type, so a wrong value names the file and line.
template <typename C>
struct Published {
  using Entry = PropertyTable::Entry;

  static Entry Integer(std::string name, int min, int max, void (C::*set)(int)) {
    return {std::move(name), [=](TComponent& c, const PropertyReader& r) {
              (Self(c).*set)(static_cast<int>(r.Integer(min, max)));
            }};
  }
  static Entry Boolean(std::string name, void (C::*set)(bool)) {
    return {std::move(name),
            [=](TComponent& c, const PropertyReader& r) { (Self(c).*set)(r.Boolean()); }};
  }
  static Entry String(std::string name, void (C::*set)(std::string)) {
    return {std::move(name),
            [=](TComponent& c, const PropertyReader& r) { (Self(c).*set)(r.String()); }};
  }
  static Entry Color(std::string name, void (C::*set)(TColor)) {
    return {std::move(name),
            [=](TComponent& c, const PropertyReader& r) { (Self(c).*set)(r.Color()); }};
  }
  static Entry Event(std::string name, void (C::*set)(TNotifyEvent)) {
    return {std::move(name),
            [=](TComponent& c, const PropertyReader& r) { (Self(c).*set)(r.Handler()); }};
  }
  // One identifier out of a fixed list, such as a border style.
  template <typename Enum>
  static Entry Choice(std::string name, void (C::*set)(Enum),
                      std::initializer_list<std::pair<std::string_view, Enum>> choices) {
    std::vector<std::pair<std::string_view, Enum>> list(choices);
    return {std::move(name),
            [=](TComponent& c, const PropertyReader& r) { (Self(c).*set)(r.Choice<Enum>(list)); }};
  }
  // Anything else: the class reads the value itself.
  static Entry Custom(std::string name, std::function<void(C&, const PropertyReader&)> apply) {
    return {std::move(name), [apply = std::move(apply)](TComponent& c, const PropertyReader& r) {
              apply(Self(c), r);
            }};
  }

 private:
  // A table is only ever consulted through the object's own Properties(), so the object is a C.
  static C& Self(TComponent& component) { return static_cast<C&>(component); }
};

}  // namespace platform::description
