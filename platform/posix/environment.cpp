#include "platform/system/environment.h"

#include <cstdlib>

namespace platform {

std::string DisplayName() {
  const char* display = std::getenv("DISPLAY");
  return display ? display : "";
}

std::string WaylandDisplayName() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  return display ? display : "";
}

std::optional<std::string> HostWindowName() {
  const char* window = std::getenv("XSCREENSAVER_WINDOW");
  if (!window) return std::nullopt;
  return window;
}

bool ChooserCommandLine() {
  return false;
}

}  // namespace platform
