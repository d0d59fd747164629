#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// A face in a font file: the file's path and the face's index in it.
struct FontFile {
  std::string path;
  int index = 0;
  friend bool operator==(const FontFile&, const FontFile&) = default;
};

// Finds the file that holds the face for a font name.
class FontLocator {
 public:
  virtual ~FontLocator() = default;
  // Nothing when no face can be found.
  virtual std::optional<FontFile> Locate(std::string_view name) = 0;
};

// One file for every name, so that pixels come out the same on every machine.
class PinnedFontLocator final : public FontLocator {
 public:
  explicit PinnedFontLocator(std::string path) : path_(std::move(path)) {}
  std::optional<FontFile> Locate(std::string_view) override { return FontFile{path_, 0}; }

 private:
  std::string path_;
};

}  // namespace platform
