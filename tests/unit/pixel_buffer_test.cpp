#include "platform/graphics/pixel_buffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

#include "platform/graphics/pixel_memory.h"
#include "tests/support/refused_allocations.h"

namespace platform {
namespace {

TEST(PixelBufferTest, ResetFillsAndMarksEverythingDirty) {
  PixelBuffer buffer;
  buffer.Reset(5, 3, 0x00332211);
  EXPECT_EQ(buffer.Width(), 5);
  EXPECT_EQ(buffer.Height(), 3);
  EXPECT_EQ(buffer.PixelAt(4, 2), 0x00332211u);
  EXPECT_EQ(buffer.Row(2)[4], 0x00112233u) << "stored red in bits 16..23";
  EXPECT_EQ(buffer.TakeDirty().Bounds(), (TRect{0, 0, 5, 3}));

  buffer.Fill(0x00FFFFFF);
  EXPECT_EQ(buffer.PixelAt(0, 0), 0x00FFFFFFu);
  EXPECT_EQ(buffer.Dirty().Bounds(), (TRect{0, 0, 5, 3}));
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
  EXPECT_EQ(buffer.Dirty().Bounds(), (TRect{2, 1, 7, 5}));

  buffer.MarkDirty(TRect{-5, 6, 3, 100});  // partly outside: only the inside counts
  EXPECT_EQ(buffer.Dirty().Bounds(), (TRect{0, 1, 7, 8}));

  buffer.MarkDirty(TRect{20, 20, 30, 30});  // wholly outside
  buffer.MarkDirty(TRect{5, 5, 5, 9});      // empty
  EXPECT_EQ(buffer.TakeDirty().Bounds(), (TRect{0, 1, 7, 8}));
  EXPECT_TRUE(buffer.Dirty().IsEmpty());

  buffer.MarkDirty(TRect{1, 1, 2, 2});  // a fresh start, not a union with the taken region
  EXPECT_EQ(buffer.TakeDirty().Bounds(), (TRect{1, 1, 2, 2}));
}

TEST(PixelBufferTest, DrawnIsWhatWasMarkedSinceTheLastFill) {
  PixelBuffer buffer;
  buffer.Reset(10, 8, 0x00000080);
  EXPECT_TRUE(buffer.Drawn().IsEmpty()) << "all of it has the background colour";
  EXPECT_EQ(buffer.Background(), 0x00000080u);
  buffer.MarkDirty(TRect{2, 3, 4, 5});
  buffer.TakeDirty();
  buffer.MarkDirty(TRect{6, 1, 7, 2});
  EXPECT_EQ(buffer.Drawn(), (TRect{2, 1, 7, 5})) << "presenting does not forget it";
  buffer.Row(1)[6] = 0x123456;
  buffer.Fill(0x00000080);
  EXPECT_TRUE(buffer.Drawn().IsEmpty());
  EXPECT_EQ(buffer.PixelAt(6, 1), 0x00000080u) << "a fill after drawing paints it over";
  EXPECT_EQ(buffer.Dirty().Bounds(), (TRect{0, 0, 10, 8}));
}

// Memory lent by a presenter, recording what it hands out and gets back.
class LendingMemory final : public PixelMemory {
 public:
  std::uint32_t* Lend(int width, int height, bool& zeroed) override {
    EXPECT_FALSE(lent_) << "a block lent while the last is still out";
    if (refuses_) return nullptr;
    blocks_.push_back(std::make_unique<std::uint32_t[]>(static_cast<std::size_t>(width) * height));
    lent_ = true;
    zeroed = true;
    return blocks_.back().get();
  }
  void GiveBack() override { lent_ = false; }
  void Leave() override {
    lent_ = false;
    left_ = true;
  }
  const std::uint32_t* Last() const { return blocks_.back().get(); }
  bool lent_ = false;
  bool left_ = false;
  bool refuses_ = false;  // has no block to lend

 private:
  std::vector<std::unique_ptr<std::uint32_t[]>> blocks_;
};

TEST(PixelBufferTest, LentMemoryHoldsThePicturePlainlyAndOnlyOnce) {
  LendingMemory memory;
  {
    PixelBuffer buffer;
    buffer.Reset(4, 3, 0x00332211);
    buffer.Row(1)[2] = 0xABCDEF;
    buffer.UseMemory(&memory);
    EXPECT_EQ(buffer.Data(), memory.Last()) << "drawn straight into the lent block";
    EXPECT_EQ(buffer.Row(1)[2], 0xABCDEFu) << "the picture came along";
    EXPECT_EQ(buffer.PixelAt(0, 0), 0x00332211u);

    buffer.Reset(8, 2, 0x00FFFFFF);  // the old block goes back before the new one comes
    EXPECT_EQ(buffer.Data(), memory.Last());
    EXPECT_EQ(buffer.PixelAt(7, 1), 0x00FFFFFFu);

    PixelBuffer copy = buffer;
    EXPECT_NE(copy.Data(), buffer.Data()) << "a copy keeps its own pixels";
    EXPECT_EQ(copy.Memory(), nullptr);
    EXPECT_EQ(copy.PixelAt(7, 1), 0x00FFFFFFu);

    buffer.Row(0)[0] = 0x010203;
    buffer.UseMemory(nullptr);
    EXPECT_TRUE(memory.left_);
    EXPECT_FALSE(memory.lent_);
    EXPECT_EQ(buffer.Row(0)[0], 0x010203u) << "taken home whole";
    memory.left_ = false;
    buffer.UseMemory(&memory);
  }
  EXPECT_TRUE(memory.left_) << "a buffer that goes away lets go";
  EXPECT_FALSE(memory.lent_);
}

// A size whose memory cannot be had leaves a buffer that is whole: its own pixels as they were,
// or, where they were lent and went back before the new block was asked for, none at all; never
// a size beyond the memory it has.
TEST(PixelBufferTest, AResizeWhoseMemoryCannotBeHadKeepsTheOldPixelsOrNone) {
  constexpr std::size_t kRefusedFrom = 1 << 20;
  {
    SCOPED_TRACE("own pixels");
    PixelBuffer buffer;
    buffer.Reset(4, 3, 0x00332211);
    buffer.Row(1)[2] = 0xABCDEF;
    buffer.TakeDirty();
    const std::uint32_t* before = buffer.Data();
    {
      test::RefusedAllocations refused(kRefusedFrom);
      EXPECT_THROW(buffer.Reset(1920, 1080, 0), std::bad_alloc);
    }
    EXPECT_EQ(buffer.Width(), 4);
    EXPECT_EQ(buffer.Height(), 3);
    EXPECT_EQ(buffer.Data(), before);
    EXPECT_EQ(buffer.Row(1)[2], 0xABCDEFu);
    EXPECT_EQ(buffer.PixelAt(3, 2), 0x00332211u);
    EXPECT_TRUE(buffer.Dirty().IsEmpty());
  }
  {
    SCOPED_TRACE("lent pixels");
    LendingMemory memory;
    PixelBuffer buffer;
    buffer.Reset(4, 3, 0x00332211);
    buffer.UseMemory(&memory);
    memory.refuses_ = true;
    {
      test::RefusedAllocations refused(kRefusedFrom);
      EXPECT_THROW(buffer.Reset(1920, 1080, 0), std::bad_alloc);
    }
    EXPECT_FALSE(memory.lent_);
    EXPECT_EQ(buffer.Width(), 0);
    EXPECT_EQ(buffer.Height(), 0);
    EXPECT_TRUE(buffer.Dirty().IsEmpty());
    EXPECT_TRUE(buffer.Drawn().IsEmpty());
    memory.refuses_ = false;
    buffer.Reset(2, 2, 0x00FFFFFF);  // and it goes on as before
    EXPECT_EQ(buffer.Data(), memory.Last());
    EXPECT_EQ(buffer.PixelAt(1, 1), 0x00FFFFFFu);
  }
}

}  // namespace
}  // namespace platform
