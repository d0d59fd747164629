#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace platform {

// A file the program carries inside its executable: window descriptions and pictures.
struct EmbeddedFile {
  std::string_view name;
  std::string_view text;
};

// The program hands its embedded files to the platform once, before creating forms.
void RegisterResources(std::span<const EmbeddedFile> files);
std::optional<std::string_view> FindResource(std::string_view name);

}  // namespace platform
