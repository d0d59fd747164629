// What the dialog's controls look like, on the headless driver's pinned font: the marks that
// tell a user where the keyboard goes and what Enter presses, and a disabled glyph.

#include <gtest/gtest.h>

#include "platform/controls/application.h"
#include "platform/controls/bit_btn.h"
#include "platform/controls/spin_edit.h"
#include "platform/drivers/headless/headless_driver.h"
#include "platform/graphics/bitmap_reader.h"
#include "platform/runtime/resources.h"
#include "resources/embedded.h"

namespace {

using platform::TColor;
using platform::TRect;

class ControlsPaint : public ::testing::Test {
 protected:
  ControlsPaint() {
    platform::RegisterResources(trelvo::resources::All());
    form_ = new platform::TForm(&app_);
    app_.AddForm(*form_);
    form_->SetClientWidth(216);
    form_->SetClientHeight(95);
    spin_ = Place(new platform::TSpinEdit(form_), 68, 8, 45, 26);
    spin_->SetMinValue(1);
    spin_->SetMaxValue(10);
    spin_->SetValue(7);
    ok_ = Place(new platform::TBitBtn(form_), 8, 48, 97, 41);
    ok_->SetKind(platform::bkOK);
    cancel_ = Place(new platform::TBitBtn(form_), 120, 8, 89, 25);
    cancel_->SetKind(platform::bkCancel);
    preview_ = Place(new platform::TBitBtn(form_), 112, 48, 97, 41);
    preview_->SetCaption("Preview");
    preview_->SetGlyph(platform::LoadBitmap("preview.bitmap"));
    preview_->SetNumGlyphs(2);
    form_->Show();
    form_->PaintInvalid();
  }

  template <typename Control>
  Control* Place(Control* control, int left, int top, int width, int height) {
    control->SetBounds(left, top, width, height);
    control->SetParent(form_);
    return control;
  }

  TColor At(int x, int y) const { return form_->Pixels().PixelAt(x, y); }
  int Count(const TRect& area, TColor color) const {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        count += At(x, y) == platform::ColorToRGB(color);
    return count;
  }
  // Every pixel of the rectangle's outline has the colour.
  bool Framed(const TRect& r, TColor color) const {
    color = platform::ColorToRGB(color);
    for (int x = r.left; x < r.right; ++x)
      if (At(x, r.top) != color || At(x, r.bottom - 1) != color) return false;
    for (int y = r.top; y < r.bottom; ++y)
      if (At(r.left, y) != color || At(r.right - 1, y) != color) return false;
    return true;
  }
  static TRect Bounds(const platform::TControl* c) { return c->BoundsRect(); }

  platform::HeadlessDriver driver_;
  platform::TApplication app_{driver_};
  platform::TForm* form_ = nullptr;
  platform::TSpinEdit* spin_ = nullptr;
  platform::TBitBtn* ok_ = nullptr;
  platform::TBitBtn* cancel_ = nullptr;
  platform::TBitBtn* preview_ = nullptr;
};

TEST_F(ControlsPaint, AFocusedSpinEditShowsItsTextSelectedInASunkenField) {
  ASSERT_TRUE(spin_->Focused());
  TRect r = Bounds(spin_);
  // Sunken: dark above and left, light below and right, the field white inside.
  EXPECT_EQ(At(r.left, r.top), platform::ColorToRGB(platform::clBtnShadow));
  EXPECT_EQ(At(r.left + 1, r.top + 1), platform::ColorToRGB(platform::cl3DDkShadow));
  EXPECT_EQ(At(r.right - 1, r.bottom - 1), platform::ColorToRGB(platform::clBtnHighlight));
  TRect text{r.left + 2, r.top + 2, r.right - 2 - 15, r.bottom - 2};
  EXPECT_GT(Count(text, platform::clWindow), 0);
  // The selected "7": a highlight with light text on it.
  int highlight = Count(text, platform::clHighlight);
  EXPECT_GT(highlight, 40);
  EXPECT_GT(Count(text, platform::clHighlightText), 3);
  // Both arrows carry a dark triangle on a raised face.
  TRect arrows{r.right - 2 - 15, r.top + 2, r.right - 2, r.bottom - 2};
  EXPECT_GE(Count(arrows, platform::clBtnText), 2 * 9);

  // The focus gone, the selection is not shown.
  cancel_->SetFocus();
  form_->PaintInvalid();
  EXPECT_EQ(Count(text, platform::clHighlight), 0);
  EXPECT_GT(Count(text, platform::clWindowText), 3) << "the digit itself stays";
}

TEST_F(ControlsPaint, TheButtonEnterPressesHasTheHeavyFrame) {
  // The speed is focused, so Enter presses the default button: OK.
  EXPECT_TRUE(Framed(Bounds(ok_), platform::cl3DDkShadow));
  EXPECT_FALSE(Framed(Bounds(cancel_), platform::cl3DDkShadow));
  EXPECT_EQ(At(cancel_->Left(), cancel_->Top()), platform::ColorToRGB(platform::clBtnHighlight))
      << "raised, light edge";

  // A focused button is the one Enter presses, and it shows the dotted focus mark.
  cancel_->SetFocus();
  form_->PaintInvalid();
  EXPECT_FALSE(Framed(Bounds(ok_), platform::cl3DDkShadow));
  EXPECT_TRUE(Framed(Bounds(cancel_), platform::cl3DDkShadow));
  TRect face{cancel_->Left() + 3, cancel_->Top() + 3, cancel_->Left() + cancel_->Width() - 3,
             cancel_->Top() + cancel_->Height() - 3};
  const TColor kDot = platform::ColorToRGB(platform::clBtnFace) ^ 0xFFFFFF;  // silver inverted
  EXPECT_GT(Count(face, kDot), 20);
  ok_->SetFocus();
  form_->PaintInvalid();
  EXPECT_EQ(Count(face, kDot), 0);
}

TEST_F(ControlsPaint, ADisabledGlyphIsTheSecondImageInGreys) {
  TRect r = Bounds(preview_);
  constexpr TColor kSunYellow = 0x00FFFF;
  constexpr TColor kTransparent = 0x808000;  // the glyph's bottom-left colour, #008080
  EXPECT_GT(Count(r, kSunYellow), 20);
  EXPECT_EQ(Count(r, kTransparent), 0) << "the glyph's background shows the face";
  preview_->SetEnabled(false);
  form_->PaintInvalid();
  EXPECT_EQ(Count(r, kSunYellow), 0);
  EXPECT_GT(Count(r, platform::clGray), 20);
  EXPECT_EQ(Count(r, kTransparent), 0);
  EXPECT_FALSE(preview_->CanFocus());
}

}  // namespace
