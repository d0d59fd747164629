#include "platform/controls/bit_btn.h"

#include "platform/base/exception.h"
#include "platform/controls/form.h"
#include "platform/core/property_table.h"
#include "platform/graphics/bitmap_reader.h"
#include "platform/graphics/canvas.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/scaling.h"

namespace platform {

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {}

const description::PropertyTable& TBitBtn::Properties() const {
  using P = description::Published<TBitBtn>;
  using description::PropertyReader;
  static const description::PropertyTable table(
      &TButton::Properties(),
      {
          P::Choice<TBitBtnKind>("Kind", &TBitBtn::SetKind,
                                 {{"bkCustom", bkCustom}, {"bkOK", bkOK}, {"bkCancel", bkCancel}}),
          // The picture is named as one of the program's embedded files.
          P::Custom("Glyph",
                    [](TBitBtn& button, const PropertyReader& r) {
                      std::string name = r.String();
                      try {
                        button.SetGlyph(LoadBitmap(name));
                      } catch (const EDescriptionError& error) {
                        r.Fail(std::string("Glyph: ") + error.what());
                      }
                    }),
          P::Integer("NumGlyphs", 1, 2, &TBitBtn::SetNumGlyphs),
      });
  return table;
}

void TBitBtn::SetKind(TBitBtnKind kind) {
  kind_ = kind;
  if (kind == bkCustom) return;
  bool ok = kind == bkOK;
  SetCaption(ok ? "OK" : "Cancel");
  SetDefault(ok);
  SetCancel(!ok);
  SetModalResult(ok ? mrOk : mrCancel);
  // A program that carries no picture for the kind gets a button without one.
  std::string_view glyph = ok ? kOkGlyph : kCancelGlyph;
  if (FindResource(glyph)) {
    SetGlyph(LoadBitmap(glyph));
    SetNumGlyphs(2);
  }
}

void TBitBtn::SetGlyph(TBitmap glyph) {
  glyph_ = std::move(glyph);
  ScaleGlyph();
  Invalidate();
}

void TBitBtn::ChangeScale(int m, int d) {
  TButton::ChangeScale(m, d);
  spacing_ = MulDiv(spacing_, m, d);
  ScaleGlyph();
  Invalidate();
}

void TBitBtn::ScaleGlyph() {
  shownGlyph_ = glyph_.Magnified(Parent() ? WholeScale(Parent()->PixelsPerInch()) : 1);
}

void TBitBtn::SetNumGlyphs(int count) {
  numGlyphs_ = count;
  Invalidate();
}

void TBitBtn::PaintFace(TCanvas& canvas, const TRect& face, const TRect& area) {
  if (shownGlyph_.Empty()) {
    TButton::PaintFace(canvas, face, area);
    return;
  }
  canvas.SetFont(Font());
  const int imageWidth = shownGlyph_.Width() / numGlyphs_;
  const int imageHeight = shownGlyph_.Height();
  const int textWidth = Caption().empty() ? 0 : canvas.TextWidth(Caption());
  const int spacing = Caption().empty() ? 0 : spacing_;
  // Glyph and caption as one block, centred on the face.
  const int left = area.left + (area.Width() - (imageWidth + spacing + textWidth)) / 2;
  const int image = !Enabled() && numGlyphs_ > 1 ? 1 : 0;
  const TColor transparent = shownGlyph_.Pixel(image * imageWidth, imageHeight - 1);
  canvas.Draw(left, area.top + (area.Height() - imageHeight) / 2, shownGlyph_,
              TRect{image * imageWidth, 0, (image + 1) * imageWidth, imageHeight}, transparent);
  if (Caption().empty()) return;
  PaintFocusMark(canvas, PaintCaption(canvas, area, left + imageWidth + spacing), face);
}

}  // namespace platform
