/*
 * Checks BlendCoverage, which paints a color through a mask of 8-bit coverage into a PixelBuffer.
 * One test compares the mixed channel values on a single pixel, the other which pixels are touched
 * and which rectangle is reported.
 */
#include "platform/graphics/coverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace platform {

// GoogleTest finds this by argument-dependent lookup, so it has to stay outside the unnamed
// namespace below.
static void PrintTo(const TRect& r, std::ostream* os) {
  *os << "{" << r.left << "," << r.top << " - " << r.right << "," << r.bottom << "}";
}

namespace {

TEST(CoverageTest, EachChannelIsTheRoundedLinearMixOfInkAndWhatWasThere) {
  const int levels[] = {0, 1, 2, 127, 128, 200, 254, 255};
  for (int alpha = 0; alpha <= 255; ++alpha) {
    for (int ink : levels) {
      for (int under : levels) {
        PixelBuffer pixels;
        // Three different pairs per pixel, so channels cannot be mixed up.
        const TColor inkColor = static_cast<TColor>(ink | (under << 8) | ((255 - ink) << 16));
        pixels.Reset(1, 1, static_cast<TColor>(under | (ink << 8) | ((255 - under) << 16)));
        const std::uint8_t coverage = static_cast<std::uint8_t>(alpha);
        BlendCoverage(pixels, 0, 0, CoverageMask{&coverage, 1, 1, 1}, inkColor, TRect{0, 0, 1, 1});
        // The reference result, rounded to nearest: ink 200 over 0 at alpha 127 is 25400 / 255 =
        // 99.6, so 100, where truncation would give 99.
        const auto mix = [&](int a, int b) {
          return static_cast<TColor>(std::lround((a * alpha + b * (255 - alpha)) / 255.0));
        };
        const TColor expected =
            mix(ink, under) | (mix(under, ink) << 8) | (mix(255 - ink, 255 - under) << 16);
        ASSERT_EQ(pixels.PixelAt(0, 0), expected)
            << "alpha " << alpha << ", ink " << ink << ", under " << under;
      }
    }
  }
}

TEST(CoverageTest, MaskIsCutToTheClipAndTheBufferAndRowsFollowThePitch) {
  // 3 x 2 coverage in rows of 4 bytes; the padding byte must never be read as coverage.
  const std::vector<std::uint8_t> mask = {255, 255, 255, 7,  //
                                          255, 255, 255, 7};
  struct ClipCase {
    const char* name;
    int x, y;
    TRect clip;
    TRect changed;
  };
  // Right and bottom are exclusive. In "cut by the buffer" the mask covers columns 3 to 5 and rows
  // -1 to 0; of the 5 x 4 buffer that leaves columns 3 and 4 of row 0. With nothing left, the
  // reported rectangle is the empty one.
  const ClipCase cases[] = {
      {"inside", 1, 1, {0, 0, 5, 4}, {1, 1, 4, 3}},
      {"cut by the clip", 1, 1, {2, 0, 5, 2}, {2, 1, 4, 2}},
      {"cut by the buffer", 3, -1, {-10, -10, 10, 10}, {3, 0, 5, 1}},
      {"outside", 6, 0, {0, 0, 5, 4}, {}},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    PixelBuffer pixels;
    pixels.Reset(5, 4, 0);
    const TRect changed =
        BlendCoverage(pixels, c.x, c.y, CoverageMask{mask.data(), 3, 2, 4}, 0x00FFFFFF, c.clip);
    EXPECT_EQ(changed, c.changed);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(pixels.PixelAt(x, y), c.changed.Contains(x, y) ? 0x00FFFFFFu : 0u)
            << x << "," << y;
  }
}

}  // namespace
}  // namespace platform
