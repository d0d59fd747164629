#include "platform/graphics/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "platform/base/types.h"
#include "platform/graphics/pixel_buffer.h"

namespace platform {

static void PrintTo(TPoint p, std::ostream* os) {
  *os << "(" << p.x << "," << p.y << ")";
}
static void PrintTo(const TRect& r, std::ostream* os) {
  *os << "{" << r.left << "," << r.top << " - " << r.right << "," << r.bottom << "}";
}

namespace {

constexpr TColor kBackground = 0x00102030;
constexpr TColor kInk = 0x0000FF00;

std::vector<TPoint> Painted(const PixelBuffer& pixels) {
  std::vector<TPoint> painted;
  for (int y = 0; y < pixels.Height(); ++y) {
    for (int x = 0; x < pixels.Width(); ++x) {
      if (pixels.PixelAt(x, y) != kBackground) {
        painted.push_back(TPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
      }
    }
  }
  return painted;
}

TRect BoundsOf(const std::vector<TPoint>& points) {
  if (points.empty()) return TRect{};
  TRect r{points[0].x, points[0].y, points[0].x + 1, points[0].y + 1};
  for (const TPoint p : points) {
    r.left = std::min<int>(r.left, p.x);
    r.top = std::min<int>(r.top, p.y);
    r.right = std::max(r.right, p.x + 1);
    r.bottom = std::max(r.bottom, p.y + 1);
  }
  return r;
}

std::vector<TPoint> Sorted(std::vector<TPoint> points) {
  std::sort(points.begin(), points.end(),
            [](TPoint a, TPoint b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  return points;
}

// Checks the painted pixels against the ideal line from `from` to `to`: every painted pixel
// lies within half a pixel of it along the minor axis, and every major-axis position whose
// ideal point is safely inside the buffer holds exactly one painted pixel.
void ExpectFollowsIdealLine(const PixelBuffer& pixels, TPoint from, TPoint to) {
  const int dx = to.x - from.x;
  const int dy = to.y - from.y;
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const auto ideal = [&](int major) {  // minor coordinate of the ideal line
    return xMajor ? from.y + static_cast<double>(major - from.x) * dy / dx
                  : from.x + static_cast<double>(major - from.y) * dx / dy;
  };
  const int majorStart = xMajor ? from.x : from.y;
  const int majorEnd = xMajor ? to.x : to.y;
  const int majorLimit = xMajor ? pixels.Width() : pixels.Height();
  const int minorLimit = xMajor ? pixels.Height() : pixels.Width();
  std::vector<int> perMajor(static_cast<std::size_t>(majorLimit), 0);

  for (const TPoint p : Painted(pixels)) {
    const int major = xMajor ? p.x : p.y;
    const int minor = xMajor ? p.y : p.x;
    EXPECT_TRUE(std::min(majorStart, majorEnd) <= major && major <= std::max(majorStart, majorEnd))
        << "pixel " << p.x << "," << p.y << " beyond the line's extent";
    EXPECT_NE(major, majorEnd) << "end pixel column/row painted at " << p.x << "," << p.y;
    EXPECT_LE(std::abs(minor - ideal(major)), 0.5 + 1e-9) << "pixel " << p.x << "," << p.y;
    ++perMajor[static_cast<std::size_t>(major)];
  }
  for (int major = 0; major < majorLimit; ++major) {
    const bool onLine = major != majorEnd && std::min(majorStart, majorEnd) <= major &&
                        major <= std::max(majorStart, majorEnd);
    const double minor = ideal(major);
    if (onLine && minor >= 0.5 && minor <= minorLimit - 1.5) {
      EXPECT_EQ(perMajor[static_cast<std::size_t>(major)], 1) << "at major position " << major;
    }
  }
}

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(16, 12); }

  void Start(int width, int height) {
    pixels.Reset(width, height, kBackground);
    pixels.TakeDirty();
    canvas.Pen().SetColor(kInk);
  }
  void Line(TPoint from, TPoint to) {
    canvas.MoveTo(from.x, from.y);
    canvas.LineTo(to.x, to.y);
  }

  PixelBuffer pixels;
  TCanvas canvas{pixels};
};

struct ExactLine {
  const char* name;
  TPoint from;
  TPoint to;
  std::vector<TPoint> painted;
};

TEST_F(CanvasTest, AxisAlignedDiagonalAndEmptyLinesLeaveTheEndPixelUnpainted) {
  const ExactLine cases[] = {
      {"right", {2, 3}, {6, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
      {"left", {6, 3}, {2, 3}, {{3, 3}, {4, 3}, {5, 3}, {6, 3}}},
      {"down", {4, 1}, {4, 5}, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},
      {"up", {4, 5}, {4, 1}, {{4, 2}, {4, 3}, {4, 4}, {4, 5}}},
      {"down-right", {1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
      {"up-left", {4, 4}, {1, 1}, {{2, 2}, {3, 3}, {4, 4}}},
      {"up-right", {1, 4}, {4, 1}, {{3, 2}, {2, 3}, {1, 4}}},
      {"down-left", {4, 1}, {1, 4}, {{4, 1}, {3, 2}, {2, 3}}},
      {"one step", {5, 5}, {6, 5}, {{5, 5}}},
      {"empty", {5, 5}, {5, 5}, {}},
  };
  for (const ExactLine& c : cases) {
    SCOPED_TRACE(c.name);
    Start(16, 12);
    Line(c.from, c.to);
    EXPECT_EQ(Painted(pixels), Sorted(c.painted));
    EXPECT_EQ(canvas.PenPos(), c.to);
  }

  // Ending just past the right edge paints the whole row.
  Start(16, 12);
  Line({0, 11}, {16, 11});
  std::vector<TPoint> row;
  for (std::int16_t x = 0; x < 16; ++x)
    row.push_back({x, 11});
  EXPECT_EQ(Painted(pixels), row);
}

TEST_F(CanvasTest, SteepAndShallowLinesInEveryDirectionFollowTheIdealLine) {
  const TPoint centre{32, 24};
  for (int dx = -20; dx <= 20; ++dx) {
    for (int dy = -20; dy <= 20; ++dy) {
      const TPoint to{static_cast<std::int16_t>(centre.x + dx),
                      static_cast<std::int16_t>(centre.y + dy)};
      SCOPED_TRACE(::testing::Message() << "to " << to.x << "," << to.y);
      Start(64, 48);
      Line(centre, to);
      const std::vector<TPoint> painted = Painted(pixels);
      ASSERT_EQ(painted.size(), static_cast<std::size_t>(std::max(std::abs(dx), std::abs(dy))));
      if (!painted.empty()) {
        EXPECT_EQ(pixels.PixelAt(centre.x, centre.y), kInk);
      }
      ExpectFollowsIdealLine(pixels, centre, to);
    }
  }
}

TEST_F(CanvasTest, PixelsAreConnected) {
  const TPoint from{3, 40};
  for (const TPoint to : {TPoint{60, 2}, TPoint{61, 37}, TPoint{10, 0}, TPoint{63, 47}}) {
    Start(64, 48);
    Line(from, to);
    // Walk from the start pixel: each next pixel is one of the eight neighbours.
    std::vector<TPoint> painted = Painted(pixels);
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    std::sort(painted.begin(), painted.end(), [&](TPoint a, TPoint b) {
      return xMajor ? (dx > 0 ? a.x < b.x : a.x > b.x) : (dy > 0 ? a.y < b.y : a.y > b.y);
    });
    for (std::size_t i = 1; i < painted.size(); ++i) {
      EXPECT_LE(std::abs(painted[i].x - painted[i - 1].x), 1);
      EXPECT_LE(std::abs(painted[i].y - painted[i - 1].y), 1);
    }
  }
}

// A line drawn partly off the buffer paints exactly what the same line paints inside a larger
// buffer that holds all of it.
TEST_F(CanvasTest, ClippingMatchesTheUnclippedLine) {
  constexpr int kWidth = 40;
  constexpr int kHeight = 30;
  constexpr int kMargin = 70;
  PixelBuffer whole;
  TCanvas wholeCanvas{whole};
  whole.Reset(kWidth + 2 * kMargin + 1, kHeight + 2 * kMargin + 1, kBackground);

  std::vector<TPoint> ends;
  for (int x = -kMargin; x <= kWidth + kMargin; x += 23) {
    for (int y = -kMargin; y <= kHeight + kMargin; y += 21) {
      ends.push_back(TPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
    }
  }
  for (const TPoint from : ends) {
    for (const TPoint to : ends) {
      Start(kWidth, kHeight);
      Line(from, to);
      const auto drawWhole = [&](TColor color) {
        wholeCanvas.Pen().SetColor(color);
        wholeCanvas.MoveTo(from.x + kMargin, from.y + kMargin);
        wholeCanvas.LineTo(to.x + kMargin, to.y + kMargin);
      };
      drawWhole(kInk);

      bool same = true;
      for (int y = 0; y < kHeight && same; ++y) {
        for (int x = 0; x < kWidth && same; ++x) {
          same = pixels.PixelAt(x, y) == whole.PixelAt(x + kMargin, y + kMargin);
        }
      }
      EXPECT_TRUE(same) << "line " << from.x << "," << from.y << " to " << to.x << "," << to.y;
      EXPECT_EQ(pixels.Dirty().Bounds(), BoundsOf(Painted(pixels)))
          << "line " << from.x << "," << from.y << " to " << to.x << "," << to.y;
      drawWhole(kBackground);  // the same pixels again, cheaper than a fresh buffer
    }
  }
}

// With an origin and a clip rectangle, a line paints exactly what the same line, moved by the
// origin and drawn with no clip, paints inside the clip rectangle, and nothing else.
TEST_F(CanvasTest, ClippedLineIsTheUnclippedLineRestrictedToTheClip) {
  constexpr int kWidth = 40;
  constexpr int kHeight = 30;
  constexpr TRect kNone = TRect{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};
  struct ClipCase {
    const char* name;
    TPoint origin;
    TRect clip;
  };
  const ClipCase cases[] = {
      {"clip inside", {0, 0}, {5, 4, 21, 17}},
      {"origin alone", {7, -3}, kNone},
      {"origin and clip", {-6, 9}, {3, 2, 31, 22}},
      {"clip past the buffer", {4, 4}, {-10, -10, 100, 100}},
      {"one pixel", {0, 0}, {10, 10, 11, 11}},
      {"one column", {2, 1}, {13, -5, 14, 50}},
      {"empty", {0, 0}, {12, 5, 12, 20}},
      {"inside out", {0, 0}, {20, 20, 10, 10}},
  };
  PixelBuffer reference;
  TCanvas referenceCanvas{reference};

  std::vector<TPoint> ends;
  for (int x = -45; x <= kWidth + 45; x += 17) {
    for (int y = -45; y <= kHeight + 45; y += 19) {
      ends.push_back(TPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
    }
  }
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TRect visible{std::max(c.clip.left, 0), std::max(c.clip.top, 0),
                        std::min(c.clip.right, kWidth), std::min(c.clip.bottom, kHeight)};
    for (const TPoint from : ends) {
      for (const TPoint to : ends) {
        Start(kWidth, kHeight);
        canvas.SetOrigin(c.origin);
        canvas.SetClipRect(c.clip);
        Line(from, to);
        EXPECT_EQ(canvas.PenPos(), to) << "the pen stays in canvas coordinates";

        reference.Reset(kWidth, kHeight, kBackground);
        referenceCanvas.Pen().SetColor(kInk);
        referenceCanvas.MoveTo(from.x + c.origin.x, from.y + c.origin.y);
        referenceCanvas.LineTo(to.x + c.origin.x, to.y + c.origin.y);

        bool same = true;
        for (int y = 0; y < kHeight && same; ++y) {
          for (int x = 0; x < kWidth && same; ++x) {
            const TColor expected = visible.Contains(x, y) ? reference.PixelAt(x, y) : kBackground;
            same = pixels.PixelAt(x, y) == expected;
          }
        }
        EXPECT_TRUE(same) << "line " << from.x << "," << from.y << " to " << to.x << "," << to.y;
        EXPECT_EQ(pixels.Dirty().Bounds(), BoundsOf(Painted(pixels)))
            << "line " << from.x << "," << from.y << " to " << to.x << "," << to.y;
      }
    }
  }
}

TEST_F(CanvasTest, ScopeMovesTheOriginNarrowsTheClipAndPutsBothBack) {
  Start(16, 12);
  canvas.SetClipRect(TRect{0, 0, 10, 12});
  {
    TCanvasScope outer(canvas, TPoint{2, 1}, TRect{2, 1, 14, 11});
    EXPECT_EQ(canvas.ClipRect(), (TRect{2, 1, 10, 11})) << "cut to the clip in force";
    {
      TCanvasScope inner(canvas, TPoint{4, 3}, TRect{-5, 3, 7, 20});
      EXPECT_EQ(canvas.Origin(), (TPoint{4, 3})) << "the origin is in buffer coordinates";
      EXPECT_EQ(canvas.ClipRect(), (TRect{2, 3, 7, 11}));
      Line({0, 0}, {10, 0});  // buffer row 3, columns 4 .. 6
    }
    EXPECT_EQ(canvas.Origin(), (TPoint{2, 1}));
    EXPECT_EQ(canvas.ClipRect(), (TRect{2, 1, 10, 11}));
    Line({-5, 9}, {20, 9});  // buffer row 10, columns 2 .. 9
  }
  EXPECT_EQ(canvas.Origin(), (TPoint{0, 0}));
  EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 10, 12}));

  std::vector<TPoint> expected{{4, 3}, {5, 3}, {6, 3}};
  for (std::int16_t x = 2; x < 10; ++x)
    expected.push_back({x, 10});
  EXPECT_EQ(Painted(pixels), expected);
}

TEST_F(CanvasTest, LinesFromFarOutsideDrawTheirVisiblePart) {
  // Exact diagonals over the full 16-bit range, both ways.
  Start(16, 12);
  Line({-32768, -32768}, {10, 10});
  std::vector<TPoint> diagonal;
  for (std::int16_t i = 0; i < 10; ++i)
    diagonal.push_back({i, i});
  EXPECT_EQ(Painted(pixels), diagonal);

  Start(16, 12);
  Line({11, 11}, {-32768, -32768});
  diagonal.push_back({10, 10});
  diagonal.push_back({11, 11});
  EXPECT_EQ(Painted(pixels), diagonal);

  struct FarLine {
    TPoint from;
    TPoint to;
  };
  const FarLine lines[] = {
      {{-29980, -19985}, {30020, 20015}},  // shallow, through the middle
      {{-980, -31985}, {1020, 32015}},     // steep, through the middle
      {{5, 5}, {32767, 20000}},            // starts inside
      {{32767, -32768}, {3, 9}},           // ends inside
      {{-32768, 32767}, {32767, -32768}},  // corner to corner, one row above the buffer
      {{-32768, 11}, {32767, 11}},         // the bottom row
  };
  for (const FarLine& line : lines) {
    SCOPED_TRACE(::testing::Message()
                 << line.from.x << "," << line.from.y << " to " << line.to.x << "," << line.to.y);
    Start(40, 30);
    Line(line.from, line.to);
    ExpectFollowsIdealLine(pixels, line.from, line.to);
    EXPECT_EQ(pixels.Dirty().Bounds(), BoundsOf(Painted(pixels)));
  }

  Start(40, 30);
  Line({-32768, 11}, {32767, 11});
  EXPECT_EQ(Painted(pixels).size(), 40u);
}

TEST_F(CanvasTest, CoordinatesKeepTheirLow16Bits) {
  canvas.MoveTo(65536 + 3, -65536 + 2);
  EXPECT_EQ(canvas.PenPos(), (TPoint{3, 2}));
  canvas.LineTo(65536 + 8, 2);
  EXPECT_EQ(canvas.PenPos(), (TPoint{8, 2}));
  EXPECT_EQ(Painted(pixels), (std::vector<TPoint>{{3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}}));

  canvas.LineTo(40000, 2);  // 40000 is -25536 in 16 bits: the line runs left, off the buffer
  EXPECT_EQ(canvas.PenPos(), (TPoint{-25536, 2}));
  EXPECT_EQ(pixels.PixelAt(0, 2), kInk);
  EXPECT_EQ(pixels.PixelAt(8, 2), kInk);
}

TEST_F(CanvasTest, DirtyRectangleCoversWhatWasPainted) {
  Line({2, 3}, {6, 7});
  EXPECT_EQ(pixels.TakeDirty().Bounds(), (TRect{2, 3, 6, 7}));

  Line({6, 7}, {2, 3});
  EXPECT_EQ(pixels.TakeDirty().Bounds(), (TRect{3, 4, 7, 8}));

  Line({-5, 2}, {20, 2});
  EXPECT_EQ(pixels.TakeDirty().Bounds(), (TRect{0, 2, 16, 3}));

  Line({9, 9}, {9, 9});     // empty
  Line({-9, 3}, {-1, 20});  // wholly outside
  Line({16, 0}, {16, 12});  // the column just past the right edge
  EXPECT_TRUE(pixels.Dirty().IsEmpty());

  Line({1, 1}, {3, 1});
  Line({10, 8}, {10, 10});
  EXPECT_EQ(pixels.TakeDirty().Bounds(), (TRect{1, 1, 11, 10}));
}

TEST_F(CanvasTest, PenColourIs0x00BBGGRRWithTheTopByteIgnoredAndCopiesOverPixels) {
  canvas.Pen().SetColor(0xAB332211);
  Line({0, 0}, {2, 0});
  EXPECT_EQ(pixels.PixelAt(0, 0), 0x00332211u);
  EXPECT_EQ(pixels.Row(0)[1], 0x00112233u) << "red lands in the native red byte";

  pixels.Fill(0x00FFFFFF);
  canvas.Pen().SetColor(0x00000000);  // black overwrites, it is not treated as transparent
  Line({0, 5}, {3, 5});
  EXPECT_EQ(pixels.PixelAt(0, 5), 0u);
  EXPECT_EQ(pixels.PixelAt(2, 5), 0u);
  EXPECT_EQ(pixels.PixelAt(3, 5), 0x00FFFFFFu);
}

}  // namespace
}  // namespace platform
