#pragma once

#include <png.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// A PNG file's pixels as red, green and blue bytes, rows top to bottom; transparency is laid
// over black. Nothing when the bytes are no PNG.
struct PngPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

inline std::optional<PngPixels> DecodePng(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  PngPixels pixels;
  pixels.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.rgb.data(), 0, nullptr)) return std::nullopt;
  pixels.width = static_cast<int>(image.width);
  pixels.height = static_cast<int>(image.height);
  return pixels;
}

}  // namespace testing_support
