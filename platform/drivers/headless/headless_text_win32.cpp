#include "platform/drivers/headless/headless_text.h"

#include "platform/drivers/gdi/gdi_text.h"

namespace platform {

// The system's own fonts: Windows has no font file to pin.
std::unique_ptr<TextService> MakeHeadlessText(std::string_view) {
  return std::make_unique<win32::GdiText>();
}

bool PinHeadlessFontFile(TextService&, std::string) {
  return false;
}

}  // namespace platform
