#pragma once

#include <optional>
#include <string_view>

#include "platform/drivers/freetype/font_locator.h"

struct _FcConfig;

namespace platform {

// Asks fontconfig. The classic dialog names ("System", "MS Sans Serif" and the like) stand for
// a sans-serif face: DejaVu Sans, else Liberation Sans, else Noto Sans, else the desktop's
// default sans-serif face; any other name is asked for as it stands, with that sans-serif face
// when fontconfig has no face of that family. Fontconfig loads its font list at
// the first question, so a run that draws no text never pays for it.
class FontconfigLocator final : public FontLocator {
 public:
  FontconfigLocator() = default;
  ~FontconfigLocator() override;
  FontconfigLocator(const FontconfigLocator&) = delete;
  FontconfigLocator& operator=(const FontconfigLocator&) = delete;

  std::optional<FontFile> Locate(std::string_view name) override;

  // The family asked of fontconfig for a font name.
  static std::string_view FamilyFor(std::string_view name);

 private:
  // `only`: that family's face or nothing, not what fontconfig would put in its place.
  std::optional<FontFile> Match(std::string_view family, bool only = false);

  _FcConfig* config_ = nullptr;
  bool tried_ = false;
};

}  // namespace platform
