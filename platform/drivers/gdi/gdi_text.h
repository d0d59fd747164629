#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/graphics/text_service.h"

namespace platform::win32 {

// Text through GDI in the system's own fonts. "System", the other dialog names and an empty name
// are the system's message font; any other name goes to GDI's font mapper, which picks the
// nearest face it has. A font is made once per name and height and kept; the colour is only
// used when blending. Drawing renders grayscale coverage into a scratch bitmap that is kept and
// grows only when a larger piece of text comes, so a repeated draw allocates nothing.
class GdiText final : public TextService {
 public:
  GdiText();
  ~GdiText() override;
  GdiText(const GdiText&) = delete;
  GdiText& operator=(const GdiText&) = delete;

  TFontMetrics Metrics(const TFont& font) override;
  int TextWidth(const TFont& font, std::string_view text) override;
  TRect DrawText(PixelBuffer& pixels, int x, int y, const TFont& font, std::string_view text,
                 const TRect& clip) override;

  // How many fonts have been asked of GDI so far, including those it refused.
  std::size_t FontsMade() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform::win32
