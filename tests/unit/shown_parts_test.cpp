// A pixel buffer that holds only the parts of it screens show (outputs of different sizes side
// by side): it takes only their pixels, and whatever is drawn comes out there exactly as on a
// buffer that holds every pixel, while drawing elsewhere goes nowhere.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/coverage.h"
#include "platform/graphics/pixel_buffer.h"

namespace platform {
namespace {

constexpr TColor kBlack = 0x00000000;

// A small output at the top-left beside a tall one, and a third below it with a gap between:
// the bounding box is 60 x 50, and the rows below the small one hold the right part only.
const std::vector<TRect> kParts = {{0, 0, 20, 10}, {20, 0, 60, 30}, {30, 40, 50, 50}};

bool Shown(int x, int y) {
  for (const TRect& part : kParts)
    if (part.Contains(x, y)) return true;
  return false;
}

TEST(ShownPartsTest, HoldsEachRowFromTheLeftmostToTheRightmostPartOnly) {
  PixelBuffer buffer;
  buffer.SetShownParts(kParts);
  buffer.Reset(60, 50, 0x00112233);
  // 10 rows of 60, 20 of 40, 10 of none, 10 of 20.
  EXPECT_EQ(buffer.HeldPixels(), 10u * 60 + 20u * 40 + 10u * 20);
  EXPECT_EQ(buffer.RowBegin(15), 20);
  EXPECT_EQ(buffer.RowEnd(15), 60);
  EXPECT_EQ(buffer.RowBegin(35), buffer.RowEnd(35)) << "a row no part crosses holds nothing";
  EXPECT_EQ(buffer.PixelAt(5, 20), 0x00112233u) << "the background where nothing is held";
  EXPECT_EQ(buffer.PixelAt(25, 20), 0x00112233u);
  // Every pixel held has a place of its own.
  std::vector<std::uint32_t*> seen;
  for (int y = 0; y < 50; ++y)
    for (int x = buffer.RowBegin(y); x < buffer.RowEnd(y); ++x)
      seen.push_back(&buffer.Row(y)[x]);
  std::ranges::sort(seen);
  EXPECT_EQ(std::ranges::adjacent_find(seen), seen.end());
  EXPECT_EQ(seen.size(), buffer.HeldPixels());
}

TEST(ShownPartsTest, WhatIsDrawnShowsAsOnAWholeBufferWherePartsAreShown) {
  PixelBuffer whole, parts;
  whole.Reset(60, 50, kBlack);
  parts.SetShownParts(kParts);
  parts.Reset(60, 50, kBlack);
  std::vector<TColor> colours;
  for (int i = 0; i < 7 * 5; ++i)
    colours.push_back(static_cast<TColor>(0x00010203 * (i + 1)));
  const TBitmap picture(7, 5, std::move(colours));
  std::vector<std::uint8_t> coverage(9 * 4);
  for (std::size_t i = 0; i < coverage.size(); ++i)
    coverage[i] = static_cast<std::uint8_t>(i * 7);
  std::mt19937 random(4711);
  std::uniform_int_distribution<int> at(-10, 70);
  for (PixelBuffer* pixels : {&whole, &parts}) {
    random.seed(4711);
    TCanvas canvas(*pixels);
    // Lines of every slope, across places shown and not, many of them leaving the box.
    for (int line = 0; line < 300; ++line) {
      canvas.Pen().SetColor(static_cast<TColor>(random() & 0x00FFFFFF));
      canvas.MoveTo(at(random), at(random));
      canvas.LineTo(at(random), at(random));
    }
    canvas.Brush().SetColor(0x00ABCDEF);
    canvas.FillRect(TRect{10, 5, 40, 45});
    canvas.FrameRect(TRect{-3, 8, 33, 44});
    canvas.DrawFocusRect(TRect{15, 2, 55, 48});
    canvas.Draw(17, 8, picture);
    BlendCoverage(*pixels, 16, 27, CoverageMask{coverage.data(), 9, 4, 9}, 0x00FF8000,
                  TRect{0, 0, 60, 50});
  }
  int compared = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 60; ++x) {
      if (!Shown(x, y)) continue;
      ASSERT_EQ(parts.PixelAt(x, y), whole.PixelAt(x, y)) << x << "," << y;
      ++compared;
    }
  EXPECT_EQ(compared, 20 * 10 + 40 * 30 + 20 * 10);
}

TEST(ShownPartsTest, NewPartsKeepThePictureWhereBothHoldItAndACopyKeepsTheParts) {
  PixelBuffer buffer;
  buffer.Reset(60, 50, kBlack);
  TCanvas canvas(buffer);
  canvas.Brush().SetColor(0x00FFFFFF);
  canvas.FillRect(TRect{0, 0, 60, 50});
  buffer.SetShownParts(kParts);
  EXPECT_EQ(buffer.PixelAt(25, 15), 0x00FFFFFFu) << "held before and now";
  EXPECT_EQ(buffer.PixelAt(5, 20), kBlack) << "the background where no part is";
  buffer.SetShownParts({{0, 0, 60, 50}});
  EXPECT_EQ(buffer.PixelAt(25, 15), 0x00FFFFFFu);
  EXPECT_EQ(buffer.PixelAt(5, 20), kBlack) << "newly held: the background";
  EXPECT_EQ(buffer.HeldPixels(), 60u * 50);

  buffer.SetShownParts(kParts);
  const PixelBuffer copy(buffer);
  EXPECT_EQ(copy.HeldPixels(), buffer.HeldPixels());
  EXPECT_EQ(copy.PixelAt(25, 15), 0x00FFFFFFu);
  // No parts: every pixel again, at the next size too.
  buffer.SetShownParts({});
  buffer.Reset(8, 8, kBlack);
  EXPECT_EQ(buffer.HeldPixels(), 64u);
}

}  // namespace
}  // namespace platform
