#include "platform/drivers/headless/headless_text.h"

// GdiText is being written beside this; until it is in, the headless driver has no text.
#if __has_include("platform/drivers/win32/gdi_text.h")
#include "platform/drivers/win32/gdi_text.h"
#define TRELVO_HEADLESS_GDI_TEXT 1
#endif

namespace platform {

namespace {

#ifndef TRELVO_HEADLESS_GDI_TEXT
// TODO(lead): remove with the __has_include above once GdiText is merged. A font that cannot be
// had, by the text service's rule: measures 0 and draws nothing.
class NoText final : public TextService {
 public:
  TFontMetrics Metrics(const TFont&) override { return {}; }
  int TextWidth(const TFont&, std::string_view) override { return 0; }
  TRect DrawText(PixelBuffer&, int, int, const TFont&, std::string_view, const TRect&) override {
    return {};
  }
};
#endif

}  // namespace

std::unique_ptr<TextService> MakeHeadlessText(std::string_view) {
#ifdef TRELVO_HEADLESS_GDI_TEXT
  return std::make_unique<win32::GdiText>();
#else
  return std::make_unique<NoText>();
#endif
}

bool PinHeadlessFontFile(TextService&, std::string) {
  return false;
}

}  // namespace platform
