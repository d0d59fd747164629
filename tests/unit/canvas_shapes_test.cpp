#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/pixel_buffer.h"

namespace platform {

static void PrintTo(const TRect& r, std::ostream* os) {
  *os << "{" << r.left << "," << r.top << " - " << r.right << "," << r.bottom << "}";
}

namespace {

constexpr TColor kBackground = clTeal;  // none of the bevel colours
constexpr TColor kInk = 0x00123456;
constexpr TColor kDots = 0x003F3F3F;  // silver inverted
constexpr TColor kClear = clFuchsia;
constexpr TRect kNoClip{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};

// The buffer as rows of letters, one per colour; '?' for a colour the legend lacks.
std::vector<std::string> Picture(const PixelBuffer& pixels) {
  static const std::map<TColor, char> kLegend = {
      {kBackground, '.'}, {clWhite, 'W'}, {clBlack, 'K'},  {clSilver, 's'},
      {clGray, 'g'},      {kInk, '#'},    {kDots, 'o'},    {clRed, 'r'},
      {clBlue, 'b'},      {clLime, 'l'},  {clYellow, 'y'}, {kClear, 'F'}};
  std::vector<std::string> rows;
  for (int y = 0; y < pixels.Height(); ++y) {
    std::string row;
    for (int x = 0; x < pixels.Width(); ++x) {
      auto it = kLegend.find(pixels.PixelAt(x, y));
      row += it == kLegend.end() ? '?' : it->second;
    }
    rows.push_back(row);
  }
  return rows;
}

// The smallest rectangle holding every pixel not of the colour.
TRect ChangedFrom(const PixelBuffer& pixels, TColor background) {
  TRect r;
  for (int y = 0; y < pixels.Height(); ++y) {
    for (int x = 0; x < pixels.Width(); ++x) {
      if (pixels.PixelAt(x, y) == background) continue;
      if (r.IsEmpty()) {
        r = TRect{x, y, x + 1, y + 1};
        continue;
      }
      r = TRect{std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1),
                std::max(r.bottom, y + 1)};
    }
  }
  return r;
}

bool Covers(const TRect& outer, const TRect& inner) {
  return inner.IsEmpty() || (outer.left <= inner.left && outer.top <= inner.top &&
                             outer.right >= inner.right && outer.bottom >= inner.bottom);
}

class CanvasShapesTest : public ::testing::Test {
 protected:
  void Start(int width, int height, TColor background = kBackground) {
    pixels.Reset(width, height, background);
    pixels.TakeDirty();
    canvas.SetOrigin(TPoint{});
    canvas.ResetClipRect();
  }

  PixelBuffer pixels;
  TCanvas canvas{pixels};
};

TEST_F(CanvasShapesTest, FillRectPaintsTheRectangleMovedByTheOriginAndCutToClipAndBuffer) {
  struct FillCase {
    const char* name;
    TPoint origin;
    TRect clip;
    TRect rect;
    TRect painted;  // in buffer coordinates
  };
  const FillCase cases[] = {
      {"plain", {0, 0}, kNoClip, {2, 1, 5, 3}, {2, 1, 5, 3}},
      {"moved", {3, 2}, kNoClip, {2, 1, 5, 3}, {5, 3, 8, 5}},
      {"cut by the clip", {0, 0}, {3, 0, 20, 2}, {2, 1, 5, 3}, {3, 1, 5, 2}},
      {"moved and cut", {-1, 4}, {0, 5, 4, 20}, {2, 0, 9, 3}, {1, 5, 4, 7}},
      {"cut by the buffer", {0, 0}, kNoClip, {-3, -3, 30, 2}, {0, 0, 12, 2}},
      {"everything", {5, 5}, kNoClip, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 12, 8}},
      {"outside the clip", {0, 0}, {0, 0, 2, 2}, {4, 4, 6, 6}, {}},
      {"empty", {0, 0}, kNoClip, {4, 4, 4, 6}, {}},
      {"inside out", {0, 0}, kNoClip, {6, 6, 4, 4}, {}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start(12, 8);
    canvas.SetOrigin(c.origin);
    canvas.SetClipRect(c.clip);
    canvas.Brush().SetColor(kInk);
    canvas.FillRect(c.rect);
    EXPECT_EQ(ChangedFrom(pixels, kBackground), c.painted);
    int inked = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 12; ++x)
        inked += pixels.PixelAt(x, y) == kInk;
    EXPECT_EQ(inked, c.painted.IsEmpty() ? 0 : c.painted.Width() * c.painted.Height());
    EXPECT_EQ(pixels.Dirty().Bounds(), c.painted);
  }
}

TEST_F(CanvasShapesTest, BevelsAndFramesHaveTheClassicPixels) {
  struct EdgeCase {
    const char* name;
    TEdgeStyle style;
    std::vector<std::string> picture;
  };
  const EdgeCase cases[] = {
      {"raised",
       TEdgeStyle::Raised,
       {"........",  //
        ".WWWWWK.",  //
        ".WsssgK.",  //
        ".Ws..gK.",  //
        ".WggggK.",  //
        ".KKKKKK.",  //
        "........"}},
      {"sunken",
       TEdgeStyle::Sunken,
       {"........",  //
        ".gggggW.",  //
        ".gKKKsW.",  //
        ".gK..sW.",  //
        ".gssssW.",  //
        ".WWWWWW.",  //
        "........"}},
      {"pressed",
       TEdgeStyle::Pressed,
       {"........",  //
        ".KKKKKK.",  //
        ".KggggK.",  //
        ".Kg..gK.",  //
        ".KggggK.",  //
        ".KKKKKK.",  //
        "........"}},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start(8, 7);
    const TRect face = canvas.DrawEdge(TRect{1, 1, 7, 6}, c.style);
    EXPECT_EQ(face, (TRect{3, 3, 5, 4}));
    EXPECT_EQ(Picture(pixels), c.picture);
    EXPECT_EQ(pixels.Dirty().Bounds(), (TRect{1, 1, 7, 6}));
  }

  // Moved by the origin and cut by the clip like everything else.
  Start(8, 7);
  canvas.SetOrigin(TPoint{-1, 1});
  canvas.SetClipRect(TRect{0, 0, 8, 5});
  canvas.DrawEdge(TRect{2, 0, 8, 5}, TEdgeStyle::Raised);
  EXPECT_EQ(Picture(pixels), (std::vector<std::string>{"........",  //
                                                       ".WWWWWK.",  //
                                                       ".WsssgK.",  //
                                                       ".Ws..gK.",  //
                                                       ".WggggK.",  //
                                                       "........",  //
                                                       "........"}));

  // A frame is one pixel inside the rectangle, in the brush colour.
  Start(6, 5);
  canvas.Brush().SetColor(kInk);
  canvas.SetClipRect(TRect{0, 0, 6, 4});
  canvas.FrameRect(TRect{1, 1, 5, 5});
  EXPECT_EQ(Picture(pixels), (std::vector<std::string>{"......",  //
                                                       ".####.",  //
                                                       ".#..#.",  //
                                                       ".#..#.",  //
                                                       "......"}));
  EXPECT_EQ(pixels.Dirty().Bounds(), (TRect{1, 1, 5, 4}));
}

TEST_F(CanvasShapesTest, FocusRectangleInvertsEveryOtherPixelOnceAndUndoesItself) {
  struct FocusCase {
    const char* name;
    TRect rect;
    std::vector<std::string> picture;  // on silver
  };
  const FocusCase cases[] = {
      {"box",
       {1, 1, 7, 5},
       {"ssssssss",  //
        "sosososs",  //
        "ssssssos",  //
        "sossssss",  //
        "ssososos"}},
      {"one column", {2, 0, 3, 5}, {"ssosssss", "ssssssss", "ssosssss", "ssssssss", "ssosssss"}},
      {"one row", {1, 2, 6, 3}, {"ssssssss", "ssssssss", "sosososs", "ssssssss"}},
  };
  for (const FocusCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start(8, static_cast<int>(c.picture.size()), clSilver);
    canvas.DrawFocusRect(c.rect);
    EXPECT_EQ(Picture(pixels), c.picture);
    EXPECT_TRUE(Covers(pixels.Dirty().Bounds(), ChangedFrom(pixels, clSilver)));

    canvas.DrawFocusRect(c.rect);
    EXPECT_TRUE(ChangedFrom(pixels, clSilver).IsEmpty()) << "the second drawing removes it";
  }
}

TEST_F(CanvasShapesTest, BitmapPartIsCopiedWithoutItsTransparentColourAndClipped) {
  const TBitmap bitmap(4, 3,
                       {clRed, clBlue, clLime, clYellow,    //  r b l y
                        clLime, kClear, clYellow, clRed,    //  l F y r
                        clYellow, clRed, kClear, clBlue});  // y r F b
  struct DrawCase {
    const char* name;
    TPoint origin;
    TRect clip;
    TPoint at;
    TRect source;
    bool transparent;
    std::vector<std::string> picture;
  };
  const DrawCase cases[] = {
      {"whole, opaque",
       {0, 0},
       kNoClip,
       {1, 1},
       {0, 0, 4, 3},
       false,
       {"......", ".rbly.", ".lFyr.", ".yrFb.", "......"}},
      {"right half, transparent",
       {0, 0},
       kNoClip,
       {1, 1},
       {2, 0, 4, 3},
       true,
       {"......", ".ly...", ".yr...", "..b...", "......"}},
      {"source past the bitmap keeps its place",
       {1, 0},
       kNoClip,
       {0, 1},
       {-1, 1, 3, 5},
       true,
       {"......", "..l.y.", "..yr..", "......", "......"}},
      {"clipped",
       {0, 0},
       {2, 0, 4, 3},
       {1, 1},
       {0, 0, 4, 3},
       true,
       {"......", "..bl..", "...y..", "......", "......"}},
      {"off the buffer",
       {0, 0},
       kNoClip,
       {4, -1},
       {0, 0, 4, 3},
       true,
       {"....l.", "....yr", "......", "......", "......"}},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start(6, 5);
    canvas.SetOrigin(c.origin);
    canvas.SetClipRect(c.clip);
    canvas.Draw(c.at.x, c.at.y, bitmap, c.source,
                c.transparent ? std::optional<TColor>(kClear) : std::nullopt);
    EXPECT_EQ(Picture(pixels), c.picture);
    EXPECT_TRUE(Covers(pixels.Dirty().Bounds(), ChangedFrom(pixels, kBackground)));
  }
}

}  // namespace
}  // namespace platform
