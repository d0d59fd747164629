/*
 * Draws a title bar into its own pixel buffer and shows it through a subsurface placed above its
 * parent. The constructor and a changed title both run Draw, which repaints the whole bar and only
 * records damage; Flush then hands the pixels to the surface. Sizes are kept in pixels while
 * surface sizes and pointer positions are in units, so pixelsPerUnit_ converts between them.
 */
#include "platform/drivers/wayland/wayland_caption.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/canvas.h"
#include "platform/graphics/colors.h"

namespace platform::wayland {

namespace {

constexpr TColor kBar = clNavy;
constexpr TColor kTitle = clWhite;

// At 1.5 pixels per unit, 22 units give 33 pixels; the floor of 1 keeps a tiny scale from giving
// an empty size.
int Pixels(int units, double pixelsPerUnit) {
  return std::max(1, static_cast<int>(std::lround(units * pixelsPerUnit)));
}

}  // namespace

Caption::Caption(Connection& connection, wl_surface* parent, int width, double pixelsPerUnit,
                 const std::string& title, TextService& text)
    : text_(text), title_(title), pixelsPerUnit_(pixelsPerUnit) {
  const int height = Pixels(kHeight, pixelsPerUnit);
  pixels_.Reset(width, height, kBar);
  // The surface is sized in units: 300 pixels at 1.5 pixels per unit make it 200 wide.
  const int widthInUnits = std::max(1, static_cast<int>(std::lround(width / pixelsPerUnit)));
  surface_ = std::make_unique<Surface>(connection, Surface::Role::Subsurface, nullptr, widthInUnits,
                                       kHeight, title, std::string(), parent, parent);
  surface_->SetArea(TRect{0, 0, width, height});
  surface_->SetPosition(0, -kHeight);
  Draw();
}

void Caption::SetTitle(const std::string& title) {
  if (title == title_) return;
  title_ = title;
  Draw();
}

TRect Caption::CloseBox() const {
  const int size = pixels_.Height();
  return TRect{pixels_.Width() - size, 0, pixels_.Width(), size};
}

void Caption::Draw() {
  pixels_.Fill(kBar);
  TCanvas canvas(pixels_, &text_);
  TFont font;
  font.height = -Pixels(13, pixelsPerUnit_);
  font.color = kTitle;
  canvas.SetFont(font);
  const TRect close = CloseBox();
  const int lineHeight = text_.Metrics(font).height;
  // A long title is cut off at the close box instead of running under the cross.
  canvas.SetClipRect(TRect{0, 0, close.left, pixels_.Height()});
  canvas.TextOut(Pixels(6, pixelsPerUnit_), (pixels_.Height() - lineHeight) / 2, title_);
  canvas.ResetClipRect();
  // The close box: a cross, as thick as a pixel per unit, in a square inset from the bar's ends.
  const int inset = Pixels(6, pixelsPerUnit_);
  // 2 strokes at one pixel per unit, 3 at two, each a pixel further right.
  const int thickness = Pixels(1, pixelsPerUnit_) + 1;
  canvas.Pen().SetColor(kTitle);
  for (int t = 0; t < thickness; ++t) {
    canvas.MoveTo(close.left + inset + t, close.top + inset);
    canvas.LineTo(close.right - inset + t, close.bottom - inset);
    canvas.MoveTo(close.right - inset - 1 + t, close.top + inset);
    canvas.LineTo(close.left + inset - 1 + t, close.bottom - inset);
  }
  pixels_.MarkDirty(TRect{0, 0, pixels_.Width(), pixels_.Height()});
  surface_->Damage(pixels_.TakeDirty());
}

Caption::Action Caption::Button(double x, double y, bool press) {
  const TRect close = CloseBox();
  // At 1.5 pixels per unit a bar 300 pixels wide has its box from 267 on, so x = 180 units becomes
  // 270 and hits it.
  const bool inClose =
      close.Contains(static_cast<int>(x * pixelsPerUnit_), static_cast<int>(y * pixelsPerUnit_));
  if (press) {
    closeArmed_ = inClose;
    return inClose ? Action::None : Action::Move;
  }
  // Only a release that follows a press in the box closes; the release disarms it wherever it
  // lands.
  const bool closes = closeArmed_ && inClose;
  closeArmed_ = false;
  return closes ? Action::Close : Action::None;
}

}  // namespace platform::wayland
