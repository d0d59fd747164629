#include "platform/drivers/headless/headless_text.h"

#include "platform/drivers/freetype/freetype_text.h"

namespace platform {

std::unique_ptr<TextService> MakeHeadlessText(std::string_view fontFile) {
  return std::make_unique<FreeTypeText>(std::make_unique<PinnedFontLocator>(std::string(fontFile)));
}

bool PinHeadlessFontFile(TextService& text, std::string path) {
  // Made by MakeHeadlessText above.
  static_cast<FreeTypeText&>(text).SetLocator(std::make_unique<PinnedFontLocator>(std::move(path)));
  return true;
}

}  // namespace platform
