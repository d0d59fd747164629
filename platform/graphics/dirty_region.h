#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/base/types.h"

namespace platform {

// What changed in a window's pixels since they were last presented, as a few rectangles rather
// than their bounding box: scattered strokes cost the display only the pixels they touch. Two
// rectangles become one where their bounds cover little more than the pair (a request costs
// about as much as copying kMergeSlack pixels), and past kCapacity the two that grow least
// together become one. The rectangles may overlap; together they cover every pixel added. Fixed
// room, so marking never allocates.
class DirtyRegion {
 public:
  static constexpr int kCapacity = 16;
  static constexpr std::int64_t kMergeSlack = 1024;

  DirtyRegion() = default;
  DirtyRegion(const TRect& rect) { Add(rect); }  // NOLINT: one rectangle is a region

  void Add(const TRect& rect);  // an empty rectangle adds nothing
  void Clear() { count_ = 0; }

  bool IsEmpty() const { return count_ == 0; }
  int Count() const { return count_; }
  std::span<const TRect> Rects() const { return {rects_.data(), static_cast<std::size_t>(count_)}; }
  const TRect* begin() const { return rects_.data(); }
  const TRect* end() const { return rects_.data() + count_; }
  TRect Bounds() const;
  std::int64_t Area() const;  // pixels covered, overlaps counted twice
  bool Contains(int x, int y) const;

 private:
  // Merges the rectangle at `index` with every other that fits it.
  void Absorb(int index);
  // Drops the rectangle at `index`, the last taking its place; returns where the one at `keep`
  // is now.
  int Remove(int index, int keep);

  std::array<TRect, kCapacity + 1> rects_{};  // one over, for the newcomer
  int count_ = 0;
};

}  // namespace platform
