#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"
#include "platform/graphics/dirty_region.h"

namespace platform {

class PixelMemory;

// A window's client pixels, 0x00RRGGBB per pixel (the native layout of X11 and 32-bit DIBs),
// rows top to bottom, with a record of the region changed since the driver last presented it
// and of the region drawn on since the buffer was last filled. Whatever writes pixels marks
// them dirty: only marked pixels are ever presented, repainted or filled over again.
class PixelBuffer {
 public:
  static constexpr std::uint32_t ToNative(TColor color) {
    return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
  }
  static constexpr TColor FromNative(std::uint32_t pixel) { return ToNative(pixel); }

  PixelBuffer() = default;
  // A copy keeps its pixels itself, whoever lent the original its memory.
  PixelBuffer(const PixelBuffer& other);
  PixelBuffer& operator=(const PixelBuffer& other);
  ~PixelBuffer();

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::uint32_t* Data() const { return data_; }
  // Row(y)[x] is a pixel for RowBegin(y) <= x < RowEnd(y): every column unless only parts of
  // the buffer hold pixels (SetShownParts).
  std::uint32_t* Row(int y) { return data_ + RowOffset(y); }
  const std::uint32_t* Row(int y) const { return data_ + RowOffset(y); }
  int RowBegin(int y) const { return spans_.empty() ? 0 : spans_[y].begin; }
  int RowEnd(int y) const { return spans_.empty() ? width_ : spans_[y].end; }

  // Only these parts of the buffer hold pixels, where the screens leave the rest of a window
  // unseen: each row the columns from the leftmost to the rightmost of the parts that cross it,
  // a row that none crosses none. Drawing elsewhere goes nowhere, reading there gives the
  // background; rows lie one after the other in memory. The picture stays where the old and the
  // new parts both hold it, places newly held get the background, and every Reset lays the rows
  // out again for the new size. Empty (as made): every pixel. Not for memory lent by others.
  void SetShownParts(std::vector<TRect> parts);
  const std::vector<TRect>& ShownParts() const { return parts_; }
  // How many pixels it holds.
  std::size_t HeldPixels() const;

  // New size, every pixel set to the colour; the whole buffer becomes dirty. When the memory
  // cannot be had (std::bad_alloc) the buffer keeps its old pixels and size, or, where the
  // memory it had was lent and has gone back already, it is left empty: never pointing at
  // memory it no longer has.
  void Reset(int width, int height, TColor fill);
  void Fill(TColor fill);

  // Reading for tests and screenshots; out-of-range reads give 0.
  TColor PixelAt(int x, int y) const;

  void MarkDirty(const TRect& rect);  // clipped to the buffer
  const DirtyRegion& Dirty() const { return dirty_; }
  DirtyRegion TakeDirty();

  // The colour of the last Reset or Fill, and the bounds of every region marked dirty since:
  // each pixel outside them has that colour, so a repaint there needs no pixels.
  TColor Background() const { return background_; }
  const TRect& Drawn() const { return drawn_; }

  // Keeps the pixels in memory lent by `memory`, or in the buffer's own again (nullptr); the
  // picture stays as it is.
  void UseMemory(PixelMemory* memory);
  PixelMemory* Memory() const { return memory_; }

 private:
  // Where a row's pixels begin in memory, less the columns before it that it does not hold.
  std::ptrdiff_t RowOffset(int y) const {
    return spans_.empty() ? static_cast<std::ptrdiff_t>(y) * width_
                          : static_cast<std::ptrdiff_t>(spans_[y].offset) - spans_[y].begin;
  }
  struct Span {
    int begin = 0;
    int end = 0;
    std::size_t offset = 0;  // of its first pixel in the block
  };
  // The rows' columns and places for `parts` at a size: none while every pixel is held.
  static std::vector<Span> LayOut(const std::vector<TRect>& parts, int width, int height);
  static std::size_t Held(const std::vector<Span>& spans, int width, int height);
  // Room for a new size laid out as `spans`, lent or own; true when it is known to be all zero.
  // The size and the spans are the caller's to set once it has returned.
  bool Allocate(int width, int height, const std::vector<Span>& spans);
  void CopyFrom(const PixelBuffer& other);

  int width_ = 0;
  int height_ = 0;
  std::uint32_t* data_ = nullptr;
  std::vector<std::uint32_t> own_;
  PixelMemory* memory_ = nullptr;
  bool lent_ = false;  // data_ is the memory's block, not own_
  DirtyRegion dirty_;
  TRect drawn_;
  TColor background_ = 0;
  std::vector<TRect> parts_;
  std::vector<Span> spans_;  // one per row while only parts hold pixels
};

}  // namespace platform
