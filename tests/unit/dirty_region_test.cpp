#include "platform/graphics/dirty_region.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

TEST(DirtyRegionTest, NearRectanglesMergeAndFarOnesStaySeparate) {
  struct Case {
    const char* name;
    TRect a, b;
    int count;
  };
  const Case cases[] = {
      {"overlapping", {0, 0, 10, 10}, {5, 5, 15, 15}, 1},
      {"contained", {0, 0, 100, 100}, {10, 10, 20, 20}, 1},
      {"touching segments of a walk", {0, 0, 20, 20}, {20, 20, 40, 40}, 1},
      {"across the screen", {0, 0, 20, 20}, {1000, 600, 1020, 620}, 2},
      {"a long row apart", {0, 0, 300, 1}, {0, 100, 300, 101}, 2},
  };
  for (const Case& c : cases) {
    DirtyRegion region;
    region.Add(c.a);
    region.Add(TRect{});  // adds nothing
    region.Add(c.b);
    EXPECT_EQ(region.Count(), c.count) << c.name;
    EXPECT_EQ(region.Bounds(), Union(c.a, c.b)) << c.name;
  }
}

TEST(DirtyRegionTest, PastItsRoomItStillCoversEveryPixelAdded) {
  DirtyRegion region;
  std::vector<TRect> added;
  for (int i = 0; i < 200; ++i) {
    const int x = (i * 397) % 1900;
    const int y = (i * 211) % 1060;
    added.push_back(TRect{x, y, x + 1 + i % 7, y + 1 + i % 5});
    region.Add(added.back());
    ASSERT_LE(region.Count(), DirtyRegion::kCapacity);
  }
  for (const TRect& rect : added)
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x)
        ASSERT_TRUE(region.Contains(x, y)) << x << "," << y;
  region.Clear();
  EXPECT_TRUE(region.IsEmpty());
}

TEST(DirtyRegionTest, PastItsRoomTheClosestPairMergesAndTheRestStayApart) {
  // Sixteen squares far apart on a grid, then one too far from the last of them to merge with
  // it while there is room.
  DirtyRegion region;
  for (int i = 0; i < DirtyRegion::kCapacity; ++i) {
    const int x = (i % 4) * 400;
    const int y = (i / 4) * 250;
    region.Add(TRect{x, y, x + 20, y + 20});
  }
  region.Add(TRect{1300, 750, 1320, 770});
  EXPECT_EQ(region.Count(), DirtyRegion::kCapacity);
  // The pair's bounds are 120 by 20; anything bigger took in squares far away.
  EXPECT_EQ(region.Area(), 15 * 400 + 120 * 20);
  EXPECT_EQ(region.Bounds(), (TRect{0, 0, 1320, 770}));
}

TEST(DirtyRegionTest, AWalkOfSegmentsCostsFarLessThanItsBounds) {
  // Thirty-two steps down and to the right, as the saver's walk draws them between presents.
  DirtyRegion region;
  int x = 0;
  int y = 0;
  for (int i = 0; i < 32; ++i) {
    const int dx = 5 + (i * 13) % 35;
    const int dy = 5 + (i * 7) % 35;
    region.Add(TRect{x, y, x + dx, y + dy});
    x += dx;
    y += dy;
  }
  const TRect bounds = region.Bounds();
  EXPECT_EQ(bounds, (TRect{0, 0, x, y}));
  EXPECT_LT(region.Area() * 8, static_cast<std::int64_t>(bounds.Width()) * bounds.Height());
}

}  // namespace
}  // namespace platform
