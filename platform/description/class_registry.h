#pragma once

#include <string_view>

namespace platform {
class TComponent;
}

namespace platform::description {

// Creates a component of a class a description names, owned by `owner`; nullptr when the
// platform has no such class.
TComponent* CreateComponent(std::string_view className, TComponent& owner);

}  // namespace platform::description
