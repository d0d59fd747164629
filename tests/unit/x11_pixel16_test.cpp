// Our pixels in the layouts of 16-bit TrueColor displays: each channel keeps its top bits, in
// its own place, and only the rectangle asked for is written.

// Before Xlib, whose None macro would break GoogleTest's own None.
#include <gtest/gtest.h>

#include "platform/drivers/x11/x11_pixel16.h"

#include <vector>

namespace {

using platform::TRect;
using platform::x11::Pixel16Format;

TEST(Pixel16Format, EachChannelKeepsItsTopBitsInItsPlace) {
  const Pixel16Format rgb565(0xF800, 0x07E0, 0x001F);
  const Pixel16Format rgb555(0x7C00, 0x03E0, 0x001F);
  const Pixel16Format bgr565(0x001F, 0x07E0, 0xF800);
  const struct {
    const Pixel16Format& format;
    std::uint32_t rgb;
    std::uint16_t expected;
  } cases[] = {
      {rgb565, 0x000000, 0x0000}, {rgb565, 0xFFFFFF, 0xFFFF}, {rgb565, 0xFF0000, 0xF800},
      {rgb565, 0x00FF00, 0x07E0}, {rgb565, 0x0000FF, 0x001F}, {rgb565, 0xC0C0C0, 0xC618},
      {rgb565, 0x070307, 0x0000},  // below each channel's least bit
      {rgb565, 0x080408, 0x0821}, {rgb555, 0xFFFFFF, 0x7FFF}, {rgb555, 0x00FF00, 0x03E0},
      {rgb555, 0x808080, 0x4210}, {bgr565, 0xFF0000, 0x001F}, {bgr565, 0x000080, 0x8000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.format.Convert(c.rgb), c.expected) << std::hex << c.rgb;
}

TEST(Pixel16Format, TakesOnlyMasksOfOneRunWithinSixteenBits) {
  EXPECT_TRUE(Pixel16Format::Fits(0xF800, 0x07E0, 0x001F));
  EXPECT_TRUE(Pixel16Format::Fits(0x7C00, 0x03E0, 0x001F));
  EXPECT_FALSE(Pixel16Format::Fits(0xFF0000, 0xFF00, 0xFF));  // 24 bits
  EXPECT_FALSE(Pixel16Format::Fits(0xF801, 0x07E0, 0x001E));  // a mask in two runs
  EXPECT_FALSE(Pixel16Format::Fits(0xF800, 0x0FE0, 0x001F));  // overlapping
  EXPECT_FALSE(Pixel16Format::Fits(0xFF80, 0x0060, 0x001F));  // nine bits
  EXPECT_FALSE(Pixel16Format::Fits(0, 0x07E0, 0x001F));
}

TEST(Pixel16Format, ConvertsTheRectangleAndNothingAround) {
  const Pixel16Format format(0xF800, 0x07E0, 0x001F);
  constexpr int kWidth = 5;
  constexpr int kHeight = 4;
  std::vector<std::uint32_t> source(kWidth * kHeight);
  for (std::size_t i = 0; i < source.size(); ++i)
    source[i] = 0x0000FF;
  std::vector<std::uint16_t> target(kWidth * kHeight, 0xAAAA);
  const TRect rect{1, 1, 4, 3};
  format.Convert(source.data(), kWidth, target.data(), kWidth, rect);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
      EXPECT_EQ(target[static_cast<std::size_t>(y * kWidth + x)], inside ? 0x001F : 0xAAAA)
          << x << "," << y;
    }
}

}  // namespace
