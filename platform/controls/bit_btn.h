#pragma once

#include "platform/controls/button.h"
#include "platform/graphics/bitmap.h"

namespace platform {

enum TBitBtnKind { bkCustom, bkOK, bkCancel };

// A push button with a picture left of its caption. A glyph may hold two images side by side,
// the second shown while the button is disabled; its bottom-left pixel's colour is transparent.
// The kinds bkOK and bkCancel bring their caption, glyph and role (default or cancel button).
class TBitBtn : public TButton {
 public:
  static constexpr std::string_view kClassName = "TBitBtn";
  // The platform's glyphs for the kinds, looked up among the program's embedded pictures.
  static constexpr std::string_view kOkGlyph = "glyph_ok.bitmap";
  static constexpr std::string_view kCancelGlyph = "glyph_cancel.bitmap";

  explicit TBitBtn(TComponent* owner);

  std::string_view ClassName() const override { return kClassName; }
  const description::PropertyTable& Properties() const override;
  void ChangeScale(int m, int d) override;

  TBitBtnKind Kind() const { return kind_; }
  void SetKind(TBitBtnKind kind);
  const TBitmap& Glyph() const { return glyph_; }
  // The glyph as it is drawn: magnified to the nearest whole scale of the parent's.
  const TBitmap& ShownGlyph() const { return shownGlyph_; }
  void SetGlyph(TBitmap glyph);
  int NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(int count);

 protected:
  void PaintFace(TCanvas& canvas, const TRect& face, const TRect& area) override;

 private:
  static constexpr int kSpacing = 4;  // between the glyph and the caption, at the design's scale

  // The glyph as the parent's scale shows it.
  void ScaleGlyph();

  TBitBtnKind kind_ = bkCustom;
  TBitmap glyph_;
  TBitmap shownGlyph_;
  int numGlyphs_ = 1;
  int spacing_ = kSpacing;
};

}  // namespace platform
