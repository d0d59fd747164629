#include <algorithm>
#include <cstdint>

#include "platform/graphics/canvas.h"
#include "platform/graphics/colors.h"

namespace platform {

namespace {

// One ring of a bevel: the top and left sides in one colour, the bottom and right sides in
// another, which also takes the top-right and bottom-left corners.
struct Ring {
  TColor topLeft;
  TColor bottomRight;
};

struct Bevel {
  Ring outer;
  Ring inner;
};

// The classic 3D scheme, lit from the top left:
// - raised (a button at rest): outer ring white above and left, black below and right; inner
//   ring light (silver, the face colour) above and left, gray below and right;
// - sunken (an edit field), the same turned inside out: outer ring gray above and left, white
//   below and right; inner ring black above and left, light below and right;
// - pressed (a button held down, which always has the focus): a black frame all round with a
//   gray frame inside it; the caller draws the face's contents one pixel right and down.
constexpr Bevel BevelFor(TEdgeStyle style) {
  switch (style) {
    case TEdgeStyle::Raised:
      return {{clBtnHighlight, cl3DDkShadow}, {cl3DLight, clBtnShadow}};
    case TEdgeStyle::Sunken:
      return {{clBtnShadow, clBtnHighlight}, {cl3DDkShadow, cl3DLight}};
    case TEdgeStyle::Pressed:
      return {{cl3DDkShadow, cl3DDkShadow}, {clBtnShadow, clBtnShadow}};
  }
  return {};
}

}  // namespace

void TCanvas::Fill(const TRect& visible, std::uint32_t native) {
  if (visible.IsEmpty()) return;
  for (int y = visible.top; y < visible.bottom; ++y) {
    std::uint32_t* row = pixels_.Row(y);
    const int left = std::max(visible.left, pixels_.RowBegin(y));
    const int right = std::min(visible.right, pixels_.RowEnd(y));
    if (left < right) std::fill(row + left, row + right, native);
  }
  pixels_.MarkDirty(visible);
}

void TCanvas::FillRect(const TRect& rect) {
  Fill(ToVisible(rect), brush_.NativeColor());
}

void TCanvas::FrameRect(const TRect& rect) {
  if (rect.IsEmpty()) return;
  const std::uint32_t native = brush_.NativeColor();
  const TRect r = ToBuffer(rect);
  const TRect visible = Visible();
  Fill(Intersect({r.left, r.top, r.right, r.top + 1}, visible), native);
  Fill(Intersect({r.left, r.bottom - 1, r.right, r.bottom}, visible), native);
  Fill(Intersect({r.left, r.top + 1, r.left + 1, r.bottom - 1}, visible), native);
  Fill(Intersect({r.right - 1, r.top + 1, r.right, r.bottom - 1}, visible), native);
}

TRect TCanvas::DrawEdge(const TRect& rect, TEdgeStyle style) {
  const Bevel bevel = BevelFor(style);
  const TRect visible = Visible();
  TRect r = ToBuffer(rect);
  for (const Ring& ring : {bevel.outer, bevel.inner}) {
    if (r.IsEmpty()) break;
    const std::uint32_t light = PixelBuffer::ToNative(ColorToRGB(ring.topLeft));
    const std::uint32_t dark = PixelBuffer::ToNative(ColorToRGB(ring.bottomRight));
    Fill(Intersect({r.left, r.top, r.right - 1, r.top + 1}, visible), light);
    Fill(Intersect({r.left, r.top, r.left + 1, r.bottom - 1}, visible), light);
    Fill(Intersect({r.left, r.bottom - 1, r.right, r.bottom}, visible), dark);
    Fill(Intersect({r.right - 1, r.top, r.right, r.bottom}, visible), dark);
    r = TRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  return TRect{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
}

// Inverting keeps the dots visible on any face: on silver they come out dark gray, on white
// black, on the navy of a selection light yellow.
void TCanvas::DrawFocusRect(const TRect& rect) {
  if (rect.IsEmpty()) return;
  const TRect frame = ToBuffer(rect);
  const TRect visible = Intersect(frame, Visible());
  if (visible.IsEmpty()) return;
  constexpr std::uint32_t kInvert = 0x00FFFFFF;
  const auto dot = [&](std::uint32_t* row, int x, int y) {
    if (x < pixels_.RowBegin(y) || x >= pixels_.RowEnd(y)) return;
    if (((x - frame.left) + (y - frame.top)) % 2 == 0) row[x] ^= kInvert;
  };
  for (int y = visible.top; y < visible.bottom; ++y) {
    std::uint32_t* row = pixels_.Row(y);
    if (y == frame.top || y == frame.bottom - 1) {
      for (int x = visible.left; x < visible.right; ++x)
        dot(row, x, y);
      continue;
    }
    if (frame.left >= visible.left) dot(row, frame.left, y);
    if (frame.right - 1 < visible.right && frame.right - 1 != frame.left)
      dot(row, frame.right - 1, y);
  }
  pixels_.MarkDirty(visible);
}

}  // namespace platform
