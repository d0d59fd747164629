#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/controls/application.h"
#include "platform/controls/form.h"
#include "platform/drivers/headless/headless_driver.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/pixel_buffer.h"

namespace platform {
namespace {

constexpr TColor kPaper = clWhite;
constexpr TColor kInk = 0x00206090;  // a channel each of low, middle and high value
constexpr TRect kNoClip{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};

// Whether the headless text is the pinned face, whose measures the tests know. On Windows it is
// the system's own fonts through GDI, which measure as that system's faces do.
#ifdef _WIN32
constexpr bool kPinnedFace = false;
#else
constexpr bool kPinnedFace = true;
#endif

int Channel(TColor color, int shift) {
  return static_cast<int>((color >> shift) & 0xFF);
}

// The headless driver's pinned face, on a white buffer, in the dialog font.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Start(64, 24);
    canvas.Font().color = kInk;
  }
  void Start(int width, int height) {
    pixels.Reset(width, height, kPaper);
    pixels.TakeDirty();
  }
  int Width(std::string_view text) { return canvas.TextWidth(text); }

  HeadlessDriver driver;
  PixelBuffer pixels;
  TCanvas canvas{pixels, &driver.Text()};
};

TEST_F(TextTest, DialogFontMeasuresAsPinnedAndWidthsAddUp) {
  if (kPinnedFace) {
    EXPECT_EQ(Width("Speed:"), 44);
    EXPECT_EQ(canvas.TextMetrics(), (TFontMetrics{12, 3, 15}));
    EXPECT_EQ(canvas.TextHeight(), 15);
  }
  EXPECT_EQ(Width(""), 0);

  // Whole-pixel advances, no kerning: a string is as wide as its parts, and every letter moves
  // the pen on.
  const std::string text = "Preview Cancel OK 10";
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    const std::string head = text.substr(0, cut);
    const std::string tail = text.substr(cut);
    EXPECT_EQ(Width(head) + Width(tail), Width(text)) << "cut at " << cut;
    if (cut > 0) {
      EXPECT_GT(Width(head), Width(text.substr(0, cut - 1))) << "cut at " << cut;
    }
  }

  // UTF-8: a two-byte letter is one glyph as wide as its base letter (the face draws it so),
  // a sequence cut short one replacement character.
  EXPECT_EQ(Width("\xC3\xA9"), Width("e"));
  EXPECT_EQ(Width("\xC3"), Width("\xEF\xBF\xBD"));
  EXPECT_EQ(Width("a\xC3"
                  "b"),
            Width("a\xEF\xBF\xBD"
                  "b"));
}

TEST_F(TextTest, HeightIsTheEmWhenNegativeAndTheCellWhenPositive) {
  struct HeightCase {
    int height;
    int cell;  // 0: only bounded
  };
  const int dialogCell = kPinnedFace ? 15 : 0;  // an em of 13 pixels, as the face makes it
  // clang-format off
  const HeightCase cases[] = {
      {-13, dialogCell}, {0, dialogCell},  // the default is the dialog size
      {13, 13}, {16, 16}, {20, 20}, {-1, 0}, {1, 0}, {-100000, 0}, {INT_MIN, 0}, {INT_MAX, 0},
  };
  // clang-format on
  canvas.Font().height = 0;
  const TFontMetrics byDefault = canvas.TextMetrics();
  for (const HeightCase& c : cases) {
    SCOPED_TRACE(c.height);
    canvas.Font().height = c.height;
    const TFontMetrics metrics = canvas.TextMetrics();
    if (c.height == -13) {
      EXPECT_EQ(metrics, byDefault);
    }
    if (c.cell != 0) {
      EXPECT_EQ(metrics.height, c.cell);
    }
    EXPECT_EQ(metrics.height, metrics.ascent + metrics.descent);
    EXPECT_GT(metrics.height, 0);
    EXPECT_LT(metrics.height, 2000) << "held to a sane size";
  }
  canvas.Font().height = -11;
  const int smaller = Width("Speed:");
  canvas.Font().height = -13;
  EXPECT_LT(smaller, Width("Speed:"));
}

// Drawing with an origin and a clip gives the pixels of the same text drawn plainly at the moved
// point, inside the clip only; the plain drawing stays inside the text's box and is anti-aliased
// in the font's colour.
TEST_F(TextTest, DrawsAntiAliasedInkInsideItsBoxAndTheClip) {
  constexpr TPoint kAt{3, 2};
  const int width = Width("Speed:");
  const int height = canvas.TextHeight();
  struct ClipCase {
    const char* name;
    TPoint origin;
    TRect clip;
  };
  const ClipCase cases[] = {
      {"plain", {0, 0}, kNoClip},
      {"moved", {5, 4}, kNoClip},
      {"clipped through the letters", {0, 0}, {10, 5, 30, 12}},
      {"moved and clipped", {-2, 1}, {0, 0, 20, 24}},
      {"clipped away", {0, 0}, {50, 0, 64, 24}},
      {"past the buffer", {40, 0}, kNoClip},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TPoint at{static_cast<std::int16_t>(kAt.x + c.origin.x),
                    static_cast<std::int16_t>(kAt.y + c.origin.y)};
    PixelBuffer plain;
    plain.Reset(64, 24, kPaper);
    TCanvas plainCanvas{plain, &driver.Text()};
    plainCanvas.Font().color = kInk;
    plainCanvas.TextOut(at.x, at.y, "Speed:");

    Start(64, 24);
    canvas.SetOrigin(c.origin);
    canvas.SetClipRect(c.clip);
    canvas.TextOut(kAt.x, kAt.y, "Speed:");

    const TRect box{at.x, at.y, at.x + width, at.y + height};
    int full = 0;
    int partial = 0;
    TRect changed;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 64; ++x) {
        const TColor p = plain.PixelAt(x, y);
        if (p == kPaper) continue;
        ASSERT_TRUE(box.Contains(x, y)) << "ink at " << x << "," << y << " outside the box";
        if (p == kInk) {
          ++full;
        } else {
          ++partial;
          // Between paper and ink in every channel, at one mix for all three (read off the
          // channel with the widest range).
          const double mix = (255.0 - Channel(p, 16)) / (255 - Channel(kInk, 16));
          for (int shift : {0, 8}) {
            const double expected = 255 - mix * (255 - Channel(kInk, shift));
            EXPECT_NEAR(Channel(p, shift), expected, 1.5) << "at " << x << "," << y;
          }
        }
      }
    }
    if (c.origin.x < 40) {
      EXPECT_GT(full, 5) << "the middles of stems are the ink itself";
      EXPECT_GT(partial, full) << "edges are anti-aliased";
    }

    const TRect visible{std::max(c.clip.left, 0), std::max(c.clip.top, 0),
                        std::min(c.clip.right, 64), std::min(c.clip.bottom, 24)};
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 64; ++x) {
        const TColor expected = visible.Contains(x, y) ? plain.PixelAt(x, y) : kPaper;
        ASSERT_EQ(pixels.PixelAt(x, y), expected) << "at " << x << "," << y;
        if (expected != kPaper) {
          EXPECT_TRUE(pixels.Dirty().Contains(x, y)) << "not marked dirty: " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(TextTest, FaceThatCannotBeLoadedMeasuresZeroAndDrawsNothing) {
  if (!driver.SetFontFile(std::string(HeadlessDriver::kFontFile))) {
    GTEST_SKIP() << "the system's text draws its own faces and takes no face files";
  }
  const std::string notFonts[] = {"/nonexistent/face.ttf",
                                  std::string(TRELVO_SOURCE_DIR) + "/README.md"};
  for (const std::string& path : notFonts) {
    SCOPED_TRACE(path);
    driver.SetFontFile(path);
    EXPECT_EQ(Width("Speed:"), 0);
    EXPECT_EQ(canvas.TextMetrics(), TFontMetrics{});
    canvas.TextOut(2, 2, "Speed:");
    canvas.TextOut(2, 2, "Speed:");  // asked again: the failure is remembered, not retried
    EXPECT_TRUE(pixels.Dirty().IsEmpty());
    EXPECT_EQ(pixels.PixelAt(10, 10), kPaper);
  }

  driver.SetFontFile(std::string(HeadlessDriver::kFontFile));
  EXPECT_EQ(Width("Speed:"), 44) << "a face that can be loaded again is used again";
}

TEST(TextWithoutService, CanvasDrawsNoTextAndMeasuresZero) {
  PixelBuffer pixels;
  pixels.Reset(20, 20, kPaper);
  pixels.TakeDirty();
  TCanvas canvas{pixels};
  canvas.TextOut(1, 1, "Speed:");
  EXPECT_EQ(canvas.TextWidth("Speed:"), 0);
  EXPECT_EQ(canvas.TextHeight(), 0);
  EXPECT_TRUE(pixels.Dirty().IsEmpty());
}

TEST(TextOnAForm, FormCanvasMeasuresWithTheDriversText) {
  TForm* form = nullptr;  // outlives the application, as a module's global does
  HeadlessDriver driver;
  TApplication app(driver);
  app.CreateForm(form);
  EXPECT_GT(form->Canvas().TextWidth("Speed:"), 0);
  EXPECT_EQ(form->Canvas().TextWidth("Speed:"), driver.Text().TextWidth(TFont{}, "Speed:"));
  EXPECT_EQ(form->Font(), TFont{}) << "the form's font is the dialog font unless described";
}

}  // namespace
}  // namespace platform
