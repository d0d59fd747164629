#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drivers/freetype/font_locator.h"
#include "platform/graphics/text_service.h"

namespace platform {

namespace freetype {
class Font;
class Library;
}  // namespace freetype

// Text through FreeType: faces found by the locator, loaded once per name and height, glyphs
// rendered once per font and code point. Layout is a plain run of whole-pixel advances (no
// kerning), so the width of a string is the sum of its parts.
class FreeTypeText final : public TextService {
 public:
  explicit FreeTypeText(std::unique_ptr<FontLocator> locator);
  ~FreeTypeText() override;
  FreeTypeText(const FreeTypeText&) = delete;
  FreeTypeText& operator=(const FreeTypeText&) = delete;

  // Another way of finding faces; the fonts loaded so far are let go.
  void SetLocator(std::unique_ptr<FontLocator> locator);

  TFontMetrics Metrics(const TFont& font) override;
  int TextWidth(const TFont& font, std::string_view text) override;
  TRect InkBounds(const TFont& font, std::string_view text) override;
  TRect DrawText(PixelBuffer& pixels, int x, int y, const TFont& font, std::string_view text,
                 const TRect& clip) override;

 private:
  struct Entry {
    std::string name;
    int height = 0;
    std::unique_ptr<freetype::Font> font;  // null when it could not be had: not asked again
  };
  freetype::Font* Find(const TFont& font);
  // Says on standard error, once, that text cannot be drawn, and why.
  void TellNoFont();

  std::unique_ptr<FontLocator> locator_;
  std::unique_ptr<freetype::Library> library_;  // made at the first font
  std::vector<Entry> fonts_;
  bool toldNoFont_ = false;
};

}  // namespace platform
