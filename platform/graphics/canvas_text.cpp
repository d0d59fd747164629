#include "platform/graphics/canvas.h"

namespace platform {

void TCanvas::TextOut(int x, int y, std::string_view text) {
  if (!text_ || text.empty()) return;
  const TRect visible = Visible();
  if (visible.IsEmpty()) return;
  const TRect at = ToBuffer(x, y, x, y);
  // The text service draws in plain colours: a system colour's reference is resolved for it.
  const TColor asked = font_.color;
  font_.color = ColorToRGB(asked);
  pixels_.MarkDirty(text_->DrawText(pixels_, at.left, at.top, font_, text, visible));
  font_.color = asked;
}

int TCanvas::TextWidth(std::string_view text) {
  return text_ ? text_->TextWidth(font_, text) : 0;
}

TRect TCanvas::TextInk(std::string_view text) {
  return text_ ? text_->InkBounds(font_, text) : TRect{};
}

int TCanvas::TextHeight() {
  return TextMetrics().height;
}

TFontMetrics TCanvas::TextMetrics() {
  return text_ ? text_->Metrics(font_) : TFontMetrics{};
}

}  // namespace platform
