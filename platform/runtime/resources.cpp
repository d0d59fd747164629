#include "platform/runtime/resources.h"

#include <algorithm>

namespace platform {

namespace {
std::span<const EmbeddedFile> registered;
}

void RegisterResources(std::span<const EmbeddedFile> files) {
  registered = files;
}

std::optional<std::string_view> FindResource(std::string_view name) {
  auto it = std::ranges::find_if(registered, [&](const EmbeddedFile& f) { return f.name == name; });
  if (it == registered.end()) return std::nullopt;
  return it->text;
}

}  // namespace platform
