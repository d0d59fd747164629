#include "platform/description/class_registry.h"

#include <array>
#include <utility>

#include "platform/core/timer.h"

namespace platform::description {

namespace {

template <typename Component>
TComponent* Make(TComponent& owner) {
  return new Component(&owner);
}

using Factory = TComponent* (*)(TComponent&);
constexpr std::array<std::pair<std::string_view, Factory>, 1> kClasses = {{
    {"TTimer", &Make<TTimer>},
}};

}  // namespace

TComponent* CreateComponent(std::string_view className, TComponent& owner) {
  for (const auto& [name, make] : kClasses)
    if (name == className) return make(owner);
  return nullptr;
}

}  // namespace platform::description
