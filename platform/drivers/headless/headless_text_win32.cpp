#include "platform/drivers/headless/headless_text.h"

// TRELVO_GDI_TEXT: the build has GdiText, which is being written beside this (see
// platform/CMakeLists.txt); until it is in, the headless driver has no text.
#ifdef TRELVO_GDI_TEXT
#include "platform/drivers/win32/gdi_text.h"
#endif

namespace platform {

namespace {

#ifndef TRELVO_GDI_TEXT
// TODO(lead): remove, with TRELVO_GDI_TEXT, once GdiText is merged. A font that cannot be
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
#ifdef TRELVO_GDI_TEXT
  return std::make_unique<win32::GdiText>();
#else
  return std::make_unique<NoText>();
#endif
}

bool PinHeadlessFontFile(TextService&, std::string) {
  return false;
}

}  // namespace platform
