// A surface's part of the window's pixels, as the Wayland driver copies it into shared memory.

#include <gtest/gtest.h>

#include <vector>

#include "platform/drivers/wayland/wayland_copy.h"
#include "platform/graphics/pixel_buffer.h"

namespace platform::wayland {
namespace {

constexpr int kSurfaceWidth = 4;
constexpr int kSurfaceHeight = 3;
constexpr std::uint32_t kUntouched = 0xDEADBEEF;
// The unused byte of XRGB8888, set in every pixel written: a compositor that copies it into its
// own picture of the screen (weston's software renderer) would take zero there for transparent.
constexpr std::uint32_t kOpaque = 0xFF000000;

// Each pixel of the window a value of its own; the background a colour none of them has.
PixelBuffer Window(int width, int height) {
  PixelBuffer pixels;
  pixels.Reset(width, height, 0x00123456);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels.Row(y)[x] = static_cast<std::uint32_t>(0x100 * (y + 1) + x + 1);
  return pixels;
}

TEST(WaylandCopyTest, CopiesThePartUnderTheSurfaceAndTheBackgroundBeyondIt) {
  struct Case {
    const char* what;
    TPoint origin;
    TRect region;
  };
  const Case cases[] = {
      {"inside, whole surface", {1, 1}, {0, 0, 4, 3}},
      {"inside, a region", {1, 1}, {1, 1, 3, 2}},
      {"past the right and bottom edges", {4, 3}, {0, 0, 4, 3}},
      {"before the left and top edges", {-2, -1}, {0, 0, 4, 3}},
      {"wider than the pixels", {-1, 0}, {0, 0, 4, 3}},
      {"a region wholly beside them", {5, 0}, {1, 0, 3, 2}},
      {"a region beyond the bottom", {0, 4}, {0, 1, 4, 3}},
      {"an empty region", {0, 0}, {2, 1, 2, 3}},
  };
  const PixelBuffer pixels = Window(6, 5);
  const std::uint32_t background = PixelBuffer::ToNative(pixels.Background()) | kOpaque;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint32_t> surface(kSurfaceWidth * kSurfaceHeight, kUntouched);
    CopyPixels(pixels, c.origin, surface.data(), kSurfaceWidth, c.region);
    for (int y = 0; y < kSurfaceHeight; ++y) {
      for (int x = 0; x < kSurfaceWidth; ++x) {
        int sx = x + c.origin.x;
        int sy = y + c.origin.y;
        bool onPixels = sx >= 0 && sx < pixels.Width() && sy >= 0 && sy < pixels.Height();
        std::uint32_t expected = !c.region.Contains(x, y) ? kUntouched
                                 : onPixels               ? pixels.Row(sy)[sx] | kOpaque
                                                          : background;
        EXPECT_EQ(surface[y * kSurfaceWidth + x], expected) << "at " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace platform::wayland
