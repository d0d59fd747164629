#include <gtest/gtest.h>
#include <windows.h>
// <windows.h> makes DrawText a macro, which would rename the service's method here.
#undef DrawText

#include <climits>
#include <cstdint>
#include <cwchar>
#include <string>
#include <utility>

#include "platform/drivers/gdi/gdi_text.h"
#include "platform/graphics/pixel_buffer.h"

namespace platform::win32 {
namespace {

constexpr TColor kRed = 0x000000FF;
constexpr TRect kNoClip{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};
constexpr int kWidth = 80;
constexpr int kHeight = 30;

TFont Font(int height = -13, std::string name = "System") {
  return TFont{std::move(name), height, kRed};
}

TEST(GdiText, MeasuresTheDialogFontWithWidthsThatGrowAndUtf8Read) {
  GdiText text;
  const TFontMetrics metrics = text.Metrics(Font());
  EXPECT_GT(metrics.ascent, 0);
  EXPECT_GT(metrics.descent, 0);
  EXPECT_EQ(metrics.height, metrics.ascent + metrics.descent);
  EXPECT_EQ(text.Metrics(Font(0)), metrics) << "0 is the default size, the dialog's";

  // Every dialog name, and none, is the same face.
  for (const char* name : {"", "system", "MS Shell Dlg 2", "MS Sans Serif"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(text.Metrics(Font(-13, name)), metrics);
    EXPECT_EQ(text.TextWidth(Font(-13, name), "Preview"), text.TextWidth(Font(), "Preview"));
  }
  // A face GDI lacks, or a name too long for it, is the mapper's or the dialog's choice, never
  // nothing.
  for (const std::string& name : {std::string("No Such Face At All"), std::string(40, 'x')}) {
    EXPECT_GT(text.TextWidth(Font(-13, name), "Preview"), 0) << name;
  }

  EXPECT_EQ(text.TextWidth(Font(), ""), 0);
  const std::string line = "Preview Cancel OK 10";
  for (std::size_t cut = 1; cut <= line.size(); ++cut) {
    EXPECT_GT(text.TextWidth(Font(), line.substr(0, cut)),
              text.TextWidth(Font(), line.substr(0, cut - 1)))
        << "cut at " << cut;
  }

  // Two-byte letters are one letter each, as wide as their base letter in these faces; a
  // sequence cut short is one replacement character.
  const TFont font = Font();
  EXPECT_GT(text.TextWidth(font,
                           "Gr\xC3\xB6\xC3\x9F"
                           "e"),
            text.TextWidth(font, "Gr"));
  EXPECT_EQ(text.TextWidth(font, "\xC3\xB6"), text.TextWidth(font, "o"));
  EXPECT_EQ(text.TextWidth(font,
                           "a\xC3"
                           "b"),
            text.TextWidth(font,
                           "a\xEF\xBF\xBD"
                           "b"));
  EXPECT_GT(text.TextWidth(font, "\xF0\x9F\x98\x80"), 0) << "beyond the BMP: a surrogate pair";
}

TEST(GdiText, HeightIsTheEmWhenNegativeAndTheCellWhenPositiveWithinBounds) {
  GdiText text;
  struct HeightCase {
    int height;
    int cell;  // 0: only bounded
  };
  const HeightCase cases[] = {{13, 13},     {16, 16},    {24, 24},     {-1, 0},     {1, 0},
                              {-100000, 0}, {100000, 0}, {INT_MIN, 0}, {INT_MAX, 0}};
  for (const HeightCase& c : cases) {
    SCOPED_TRACE(c.height);
    const TFontMetrics metrics = text.Metrics(Font(c.height));
    if (c.cell != 0) {
      EXPECT_EQ(metrics.height, c.cell);
    }
    EXPECT_EQ(metrics.height, metrics.ascent + metrics.descent);
    EXPECT_GT(metrics.height, 0);
    EXPECT_LT(metrics.height, 2000) << "held to a sane size";
  }
  EXPECT_LT(text.Metrics(Font(-13)).height, text.Metrics(Font(-20)).height);
  EXPECT_LT(text.TextWidth(Font(-11), "Preview"), text.TextWidth(Font(-13), "Preview"));
  EXPECT_EQ(text.Metrics(Font(-1000000)), text.Metrics(Font(-1024)));
}

// What one draw of "Preview" in red on black changed, checked against the returned rectangle.
struct Drawn {
  PixelBuffer pixels;
  TRect changed;
};

Drawn DrawPreview(GdiText& text, int x, int y, const TRect& clip) {
  Drawn drawn;
  drawn.pixels.Reset(kWidth, kHeight, 0);
  drawn.changed = text.DrawText(drawn.pixels, x, y, Font(), "Preview", clip);
  return drawn;
}

// Drawing moved or clipped gives the pixels of the plain drawing moved, inside the clip only;
// the plain drawing is red alone, anti-aliased, and inside the rectangle it returns. A long
// string drawn first leaves the scratch larger and lit: none of it may show in later draws.
TEST(GdiText, DrawsRedCoverageInsideTheReturnedRectAndTheClip) {
  GdiText text;
  PixelBuffer wide;
  wide.Reset(400, 60, 0);
  text.DrawText(wide, 0, 0, Font(-30), "A much longer line of text first", kNoClip);

  constexpr int kAtX = 4;
  constexpr int kAtY = 6;
  const Drawn plain = DrawPreview(text, kAtX, kAtY, kNoClip);
  ASSERT_FALSE(plain.changed.IsEmpty());
  int full = 0;
  int partial = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const TColor p = plain.pixels.PixelAt(x, y);
      if (p == 0) continue;
      ASSERT_TRUE(plain.changed.Contains(x, y)) << "lit outside the rectangle at " << x << "," << y;
      ASSERT_EQ(p & 0xFFFF00u, 0u) << "not red alone at " << x << "," << y;
      ++((p & 0xFF) == 0xFF ? full : partial);
    }
  }
  EXPECT_GT(full, 5) << "the middles of stems are the colour itself";
  EXPECT_GT(partial, 5) << "edges are anti-aliased";
  const int width = text.TextWidth(Font(), "Preview");
  EXPECT_LT(plain.changed.left, kAtX + 3);
  EXPECT_GT(plain.changed.right, kAtX + width - 3);
  EXPECT_GE(plain.changed.top, kAtY);
  EXPECT_LE(plain.changed.bottom, kAtY + text.Metrics(Font()).height);

  struct ClipCase {
    const char* name;
    int dx;
    int dy;
    TRect clip;
  };
  const ClipCase cases[] = {
      {"moved", 7, 3, kNoClip},
      {"clipped through the letters", 0, 0, {12, 9, 30, 15}},
      {"off the left and top", -10, -5, kNoClip},
      {"off the right", 40, 0, kNoClip},
      {"moved and clipped", 3, -2, {0, 0, 20, kHeight}},
      {"clipped away", 0, 0, {70, 0, kWidth, kHeight}},
      {"far off", -2000000000, 0, kNoClip},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn drawn = DrawPreview(text, kAtX + c.dx, kAtY + c.dy, c.clip);
    int lit = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const TColor expected =
            c.clip.Contains(x, y) ? plain.pixels.PixelAt(x - c.dx, y - c.dy) : 0;
        ASSERT_EQ(drawn.pixels.PixelAt(x, y), expected) << "at " << x << "," << y;
        if (expected == 0) continue;
        ++lit;
        EXPECT_TRUE(drawn.changed.Contains(x, y)) << "not reported: " << x << "," << y;
      }
    }
    if (lit == 0) {
      EXPECT_TRUE(drawn.changed.IsEmpty());
    } else {
      EXPECT_EQ(Intersect(drawn.changed, c.clip), drawn.changed) << "reported past the clip";
    }
  }
}

// GDI's own rendering of the message font, white on black in a roomy bitmap, as red coverage
// with the text's cell at (x, y).
PixelBuffer Reference(const wchar_t* text, int height, int x, int y) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  EXPECT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_OUTLINE_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, metrics.lfMessageFont.lfFaceName);
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(info.bmiHeader), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, x, y, text, static_cast<int>(wcslen(text)));
  GdiFlush();
  PixelBuffer pixels;
  pixels.Reset(kWidth, kHeight, 0);
  for (int row = 0; row < kHeight; ++row)
    for (int column = 0; column < kWidth; ++column)
      pixels.Row(row)[column] =
          (static_cast<const std::uint32_t*>(bits)[row * kWidth + column] & 0xFF00u)
          << 8;  // green coverage as the native red
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  DeleteObject(font);
  return pixels;
}

// The pixels are GDI's grayscale rendering, whole: glyphs that reach past their cell (the
// descender of the first letter reaching left, the underscore) come out as they would in a
// bitmap with room to spare.
TEST(GdiText, DrawsWhatGdiRendersWholeGlyphsIncluded) {
  GdiText text;
  struct TextCase {
    const char* utf8;
    const wchar_t* wide;
  };
  const TextCase cases[] = {{"Preview", L"Preview"},
                            {"j_y\xC3\x85"
                             "f_",
                             L"j_y\u00C5f_"}};
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.utf8);
    for (int height : {-13, -24}) {
      SCOPED_TRACE(height);
      PixelBuffer pixels;
      pixels.Reset(kWidth, kHeight, 0);
      text.DrawText(pixels, 3, 1, Font(height), c.utf8, kNoClip);
      const PixelBuffer expected = Reference(c.wide, height, 3, 1);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          ASSERT_EQ(pixels.PixelAt(x, y), expected.PixelAt(x, y)) << "at " << x << "," << y;
    }
  }
}

// A font is asked of GDI once per name and height, whatever the colour or the call.
TEST(GdiText, KeepsOneFontPerNameAndHeight) {
  GdiText text;
  PixelBuffer pixels;
  pixels.Reset(kWidth, kHeight, 0);
  TFont font = Font();
  for (TColor color : {kRed, TColor{0x00FF00}, TColor{0xFF0000}}) {
    font.color = color;
    text.DrawText(pixels, 2, 2, font, "Preview", kNoClip);
    text.TextWidth(font, "Preview");
    text.Metrics(font);
  }
  EXPECT_EQ(text.FontsMade(), 1u);
  text.DrawText(pixels, 2, 2, Font(-20), "Preview", kNoClip);
  text.DrawText(pixels, 2, 2, Font(-13, "Tahoma"), "Preview", kNoClip);
  text.DrawText(pixels, 2, 2, Font(), "Preview", kNoClip);
  EXPECT_EQ(text.FontsMade(), 3u);
}

}  // namespace
}  // namespace platform::win32
