#include "platform/graphics/pixel_buffer.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(PixelBufferTest, ResetFillsAndMarksEverythingDirty) {
  PixelBuffer buffer;
  buffer.Reset(5, 3, 0x00332211);
  EXPECT_EQ(buffer.Width(), 5);
  EXPECT_EQ(buffer.Height(), 3);
  EXPECT_EQ(buffer.PixelAt(4, 2), 0x00332211u);
  EXPECT_EQ(buffer.Row(2)[4], 0x00112233u) << "stored red in bits 16..23";
  EXPECT_EQ(buffer.TakeDirty(), (TRect{0, 0, 5, 3}));

  buffer.Fill(0x00FFFFFF);
  EXPECT_EQ(buffer.PixelAt(0, 0), 0x00FFFFFFu);
  EXPECT_EQ(buffer.Dirty(), (TRect{0, 0, 5, 3}));
}

TEST(PixelBufferTest, ReadsOutsideGiveZero) {
  PixelBuffer buffer;
  buffer.Reset(4, 4, 0x00FFFFFF);
  const TPoint outside[] = {{-1, 0}, {0, -1}, {4, 0}, {0, 4}, {-32768, 32767}};
  for (const TPoint p : outside) {
    EXPECT_EQ(buffer.PixelAt(p.x, p.y), 0u) << p.x << "," << p.y;
  }
}

TEST(PixelBufferTest, DirtyIsTheClippedUnionAndTakingClearsIt) {
  PixelBuffer buffer;
  buffer.Reset(10, 8, 0);
  buffer.TakeDirty();

  buffer.MarkDirty(TRect{2, 3, 4, 5});
  buffer.MarkDirty(TRect{6, 1, 7, 2});
  EXPECT_EQ(buffer.Dirty(), (TRect{2, 1, 7, 5}));

  buffer.MarkDirty(TRect{-5, 6, 3, 100});  // partly outside: only the inside counts
  EXPECT_EQ(buffer.Dirty(), (TRect{0, 1, 7, 8}));

  buffer.MarkDirty(TRect{20, 20, 30, 30});  // wholly outside
  buffer.MarkDirty(TRect{5, 5, 5, 9});      // empty
  EXPECT_EQ(buffer.TakeDirty(), (TRect{0, 1, 7, 8}));
  EXPECT_TRUE(buffer.Dirty().IsEmpty());

  buffer.MarkDirty(TRect{1, 1, 2, 2});  // a fresh start, not a union with the taken region
  EXPECT_EQ(buffer.TakeDirty(), (TRect{1, 1, 2, 2}));
}

}  // namespace
}  // namespace platform
