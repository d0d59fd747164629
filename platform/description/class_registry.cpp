/*
 * Maps the class names used in descriptions to functions that create the components.
 * CreateComponent scans kClasses for an exact match and calls that entry's Make instance, which
 * passes the owner to the component's constructor.
 */
#include "platform/description/class_registry.h"

#include <array>
#include <utility>

#include "platform/controls/bit_btn.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/spin_edit.h"
#include "platform/core/timer.h"

namespace platform::description {

namespace {

template <typename Component>
TComponent* Make(TComponent& owner) {
  return new Component(&owner);
}

using Factory = TComponent* (*)(TComponent&);
template <typename Component>
constexpr std::pair<std::string_view, Factory> Entry() {
  return {Component::kClassName, &Make<Component>};
}

// A class becomes available to descriptions through an entry here; it needs a kClassName and a
// constructor taking the owner.
constexpr std::array kClasses = {
    Entry<TTimer>(), Entry<TLabel>(), Entry<TButton>(), Entry<TBitBtn>(), Entry<TSpinEdit>(),
};

}  // namespace

TComponent* CreateComponent(std::string_view className, TComponent& owner) {
  for (const auto& [name, make] : kClasses)
    if (name == className) return make(owner);
  return nullptr;
}

}  // namespace platform::description
