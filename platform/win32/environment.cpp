#include "platform/system/environment.h"

namespace platform {

// Windows has one desktop per session, named by nothing in the environment.
std::string DisplayName() {
  return {};
}

std::string WaylandDisplayName() {
  return {};
}

// Host screen-saver programs that name their window in the environment are an X11 convention.
std::optional<std::string> HostWindowName() {
  return std::nullopt;
}

bool ChooserCommandLine() {
  return true;
}

}  // namespace platform
