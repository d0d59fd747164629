// A form designed at 96 pixels per inch, loaded where the display has more: its client size, its
// controls' bounds and its font scale by the ratio, rounded to the nearest (halves away from
// zero), the controls' by their edges; pictures by the nearest whole scale.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/application.h"
#include "platform/controls/bit_btn.h"
#include "platform/controls/label.h"
#include "platform/runtime/scaling.h"
#include "settings/cfg.h"
#include "tests/support/config_folder.h"
#include "tests/support/program_run.h"

namespace {

using platform::HeadlessDriver;
using platform::TRect;
using test::Ms;

TEST(MulDiv, RoundsToTheNearestWithHalvesAwayFromZero) {
  struct Case {
    int number, numerator, denominator, result;
  };
  const Case cases[] = {
      {13, 120, 96, 16},       // 16.25
      {58, 120, 96, 73},       // 72.5
      {95, 144, 96, 143},      // 142.5
      {-13, 144, 96, -20},     // -19.5
      {-13, 137, 96, -19},     // -18.55
      {48, 137, 96, 69},       // 68.5
      {89, 137, 96, 127},      // 127.01
      {5, -3, 2, -8},          // -7.5
      {7, 1, -2, -4},          // -3.5
      {0, 192, 96, 0},         //
      {1, 1, 0, -1},           // no denominator
      {0x7FFFFFFF, 2, 1, -1},  // out of range
      {0x7FFFFFFF, 96, 96, 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.number << " * " << c.numerator << " / " << c.denominator);
    EXPECT_EQ(platform::MulDiv(c.number, c.numerator, c.denominator), c.result);
  }
}

TEST(WholeScale, IsTheNearestWholeScaleAndNeverLessThanOne) {
  const std::pair<int, int> cases[] = {{96, 1},  {120, 1}, {137, 1}, {143, 1}, {144, 2},
                                       {192, 2}, {240, 3}, {288, 3}, {48, 1},  {0, 1}};
  for (auto [ppi, scale] : cases)
    EXPECT_EQ(platform::WholeScale(ppi), scale) << ppi;
}

struct Layout {
  int pixelsPerInch;
  int clientWidth, clientHeight, fontHeight;
  TRect label, speed, ok, cancel, preview;  // left, top, right, bottom
  int glyphScale;
};

TRect Bounds(int left, int top, int width, int height) {
  return TRect{left, top, left + width, top + height};
}

// The settings dialog as resources/cfg_frm.form designs it, and where each display scale puts it.
const Layout kLayouts[] = {
    {96, 216, 95, -13, Bounds(13, 11, 45, 16), Bounds(68, 8, 45, 26), Bounds(8, 48, 97, 41),
     Bounds(120, 8, 89, 25), Bounds(112, 48, 97, 41), 1},
    {120, 270, 119, -16, Bounds(16, 14, 57, 20), Bounds(85, 10, 56, 33), Bounds(10, 60, 121, 51),
     Bounds(150, 10, 111, 31), Bounds(140, 60, 121, 51), 1},
    {144, 324, 143, -20, Bounds(20, 17, 67, 24), Bounds(102, 12, 68, 39), Bounds(12, 72, 146, 62),
     Bounds(180, 12, 134, 38), Bounds(168, 72, 146, 62), 2},
    {192, 432, 190, -26, Bounds(26, 22, 90, 32), Bounds(136, 16, 90, 52), Bounds(16, 96, 194, 82),
     Bounds(240, 16, 178, 50), Bounds(224, 96, 194, 82), 2},
    // An odd scale: each edge rounds on its own, so two controls of one design width may differ.
    {137, 308, 136, -19, Bounds(19, 16, 64, 23), Bounds(97, 11, 64, 38), Bounds(11, 69, 139, 58),
     Bounds(171, 11, 127, 36), Bounds(160, 69, 138, 58), 1},
};

// The pixels of a form's client area, row by row.
std::vector<std::uint32_t> PixelsOf(const platform::TForm& form) {
  const platform::PixelBuffer& pixels = form.Pixels();
  std::vector<std::uint32_t> all;
  for (int y = 0; y < pixels.Height(); ++y)
    all.insert(all.end(), pixels.Row(y), pixels.Row(y) + pixels.Width());
  return all;
}

struct Seen {
  int clientWidth = 0, clientHeight = 0, fontHeight = 0;
  std::vector<std::uint32_t> pixels;
  TRect window, label, speed, ok, cancel, preview;
  int glyphWidth = 0, glyphHeight = 0;
  int iconWidth = 0;             // as the window's frame is given it
  std::vector<std::string> cut;  // captions wider than their room
};

// Runs settings mode at a display scale and reads the dialog as it shows.
Seen ShowDialog(HeadlessDriver& driver) {
  Seen seen;
  driver.At(Ms(10), [&] {
    Cfg::TCfgFrm& form = *Cfg::CfgFrm;
    seen.clientWidth = form.ClientWidth();
    seen.clientHeight = form.ClientHeight();
    seen.fontHeight = form.Font().height;
    const HeadlessDriver::Window* window = driver.FindWindow(form.Handle());
    seen.window = window->style.bounds;
    seen.iconWidth = window->style.icon ? window->style.icon->Width() : 0;
    seen.label = form.Label3->BoundsRect();
    seen.speed = form.spnSpeed->BoundsRect();
    seen.ok = form.btnOK->BoundsRect();
    seen.cancel = form.btnCancel->BoundsRect();
    seen.preview = form.btnTest->BoundsRect();
    seen.glyphWidth = form.btnTest->ShownGlyph().Width();
    seen.glyphHeight = form.btnTest->ShownGlyph().Height();
    // Each caption, with its glyph and the room the frame and the bevel take, inside its control.
    platform::TCanvas& canvas = form.Canvas();
    canvas.SetFont(form.Font());
    if (canvas.TextWidth(form.Label3->Caption()) > form.Label3->Width() ||
        canvas.TextHeight() > form.Label3->Height())
      seen.cut.push_back("Label3");
    for (platform::TBitBtn* button : {form.btnOK, form.btnCancel, form.btnTest}) {
      const platform::TBitmap& glyph = button->ShownGlyph();
      int needed = canvas.TextWidth(button->Caption()) + glyph.Width() / button->NumGlyphs() + 8;
      if (needed > button->Width() || canvas.TextHeight() + 4 > button->Height())
        seen.cut.push_back(button->Name());
    }
  });
  driver.PressKey(Ms(20), platform::vk::Escape);
  test::RunTrelvo(driver, {});
  return seen;
}

TEST(FormScaling, TheSettingsDialogTakesTheDisplaysScale) {
  test::ConfigFolder config;
  for (const Layout& want : kLayouts) {
    SCOPED_TRACE(testing::Message() << want.pixelsPerInch << " pixels per inch");
    HeadlessDriver driver;
    driver.SetPixelsPerInch(want.pixelsPerInch);
    Seen seen = ShowDialog(driver);
    EXPECT_EQ(seen.clientWidth, want.clientWidth);
    EXPECT_EQ(seen.clientHeight, want.clientHeight);
    EXPECT_EQ(seen.window.Width(), want.clientWidth) << "the window is not the form's size";
    EXPECT_EQ(seen.window.Height(), want.clientHeight);
    // Still centred on the screen at its new size.
    EXPECT_EQ(seen.window.left, (1024 - want.clientWidth) / 2);
    EXPECT_EQ(seen.window.top, (768 - want.clientHeight) / 2);
    EXPECT_EQ(seen.fontHeight, want.fontHeight);
    // The label keeps its right edge, growing leftwards where the face's letters come out
    // wider than the scale.
    EXPECT_EQ(seen.label.right, want.label.right);
    EXPECT_EQ(seen.label.top, want.label.top);
    EXPECT_LE(seen.label.left, want.label.left);
    EXPECT_GE(seen.label.bottom, want.label.bottom);
    EXPECT_EQ(seen.speed, want.speed);
    EXPECT_EQ(seen.ok, want.ok);
    EXPECT_EQ(seen.cancel, want.cancel);
    EXPECT_EQ(seen.preview, want.preview);
    EXPECT_EQ(seen.glyphWidth, 32 * want.glyphScale);
    EXPECT_EQ(seen.glyphHeight, 16 * want.glyphScale);
    EXPECT_EQ(seen.iconWidth, 32 * want.glyphScale);
    EXPECT_TRUE(seen.cut.empty()) << "cut: " << testing::PrintToString(seen.cut);
  }
}

// At a whole scale the picture is the design's with every pixel a square: the Preview glyph's
// first image, read off the dialog at 96 and at 192, matches pixel for doubled pixel.
TEST(FormScaling, AGlyphAtTwiceTheScaleIsEachPixelDoubled) {
  test::ConfigFolder config;
  auto glyphPixels = [&](int ppi, std::vector<platform::TColor>& pixels) {
    HeadlessDriver driver;
    driver.SetPixelsPerInch(ppi);
    driver.At(Ms(10), [&] {
      Cfg::TCfgFrm& form = *Cfg::CfgFrm;
      const platform::TBitmap& glyph = form.btnTest->ShownGlyph();
      for (int y = 0; y < glyph.Height(); ++y)
        for (int x = 0; x < glyph.Width() / 2; ++x)
          pixels.push_back(glyph.Pixel(x, y));
    });
    driver.PressKey(Ms(20), platform::vk::Escape);
    test::RunTrelvo(driver, {});
  };
  std::vector<platform::TColor> small, large;
  glyphPixels(96, small);
  glyphPixels(192, large);
  ASSERT_EQ(small.size(), 16u * 16u);
  ASSERT_EQ(large.size(), 32u * 32u);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      ASSERT_EQ(large[y * 32 + x], small[(y / 2) * 16 + x / 2]) << x << ", " << y;
}

// A window moved to a monitor of another scale is laid out for it, its client area's corner
// where the system suggests, and painted afresh as if it had started there; back on the first,
// it is as it was.
TEST(FormScaling, AWindowMovedToAMonitorOfAnotherScaleFollowsIt) {
  test::ConfigFolder config;
  HeadlessDriver driver(2048, 768);
  Seen atTwice, back;
  driver.At(Ms(10), [&] {
    driver.MoveToScale(Ms(11), Cfg::CfgFrm->Handle(), 192, platform::TPoint{1200, 100});
    driver.MoveToScale(Ms(21), Cfg::CfgFrm->Handle(), 96, platform::TPoint{300, 200});
  });
  auto read = [&](Seen& seen) {
    Cfg::TCfgFrm& form = *Cfg::CfgFrm;
    seen.window = driver.FindWindow(form.Handle())->style.bounds;
    seen.fontHeight = form.Font().height;
    seen.cancel = form.btnCancel->BoundsRect();
    seen.pixels = PixelsOf(form);
  };
  Seen startedAtTwice;
  {
    HeadlessDriver other;
    other.SetPixelsPerInch(192);
    other.At(Ms(15), [&] { startedAtTwice.pixels = PixelsOf(*Cfg::CfgFrm); });
    other.PressKey(Ms(30), platform::vk::Escape);
    test::RunTrelvo(other, {});
  }
  driver.At(Ms(15), [&] { read(atTwice); });
  driver.At(Ms(25), [&] { read(back); });
  driver.PressKey(Ms(30), platform::vk::Escape);
  test::RunTrelvo(driver, {});
  EXPECT_EQ(atTwice.window, (TRect{1200, 100, 1200 + 432, 100 + 190}));
  EXPECT_EQ(atTwice.fontHeight, -26);
  EXPECT_EQ(atTwice.cancel, Bounds(240, 16, 178, 50));
  EXPECT_EQ(atTwice.pixels.size(), 432u * 190u);
  EXPECT_TRUE(atTwice.pixels == startedAtTwice.pixels) << "not painted as a dialog started there";
  EXPECT_EQ(back.window, (TRect{300, 200, 300 + 216, 200 + 95}));
  EXPECT_EQ(back.fontHeight, -13);
  EXPECT_EQ(back.cancel, Bounds(120, 8, 89, 25));
}

// The platform's message box lays itself out at the display's scale too, its text in full.
TEST(FormScaling, TheMessageBoxTakesTheDisplaysScale) {
  struct Box {
    int width = 0, height = 0, fontHeight = 0;
    bool fits = false;
  };
  auto show = [](int ppi) {
    HeadlessDriver driver;
    driver.SetPixelsPerInch(ppi);
    platform::TApplication app(driver);
    Box box;
    driver.SetMessageBoxesClose(false);
    driver.At(Ms(10), [&] {
      platform::TForm* form = app.ActiveForm();
      box.width = form->ClientWidth();
      box.height = form->ClientHeight();
      box.fontHeight = form->Font().height;
      platform::TCanvas& canvas = form->Canvas();
      canvas.SetFont(form->Font());
      auto* label = dynamic_cast<platform::TLabel*>(form->Controls().front());
      box.fits = label && canvas.TextWidth("Unable to write to Morvalen.INI") <= label->Width();
      driver.PressKey(Ms(11), platform::vk::Return);
    });
    app.MessageBox("Unable to write to Morvalen.INI", "trelvo");
    return box;
  };
  Box normal = show(96);
  Box twice = show(192);
  EXPECT_EQ(normal.fontHeight, -13);
  EXPECT_EQ(twice.fontHeight, -26);
  EXPECT_TRUE(normal.fits);
  EXPECT_TRUE(twice.fits);
  // Twice the margins and the button, and text about twice as wide.
  EXPECT_NEAR(twice.width, 2 * normal.width, 8);
  EXPECT_NEAR(twice.height, 2 * normal.height, 4);
}

}  // namespace
