#include "platform/drivers/win32/win32_text.h"

namespace platform::win32 {

namespace {

// Stands in until GDI text lands: measures nothing, draws nothing.
class NoText final : public TextService {
 public:
  TFontMetrics Metrics(const TFont&) override { return {}; }
  int TextWidth(const TFont&, std::string_view) override { return 0; }
  TRect DrawText(PixelBuffer&, int, int, const TFont&, std::string_view, const TRect&) override {
    return {};
  }
};

}  // namespace

std::unique_ptr<TextService> MakeText() {
  return std::make_unique<NoText>();
}

}  // namespace platform::win32
