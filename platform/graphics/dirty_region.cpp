#include "platform/graphics/dirty_region.h"

namespace platform {

namespace {

std::int64_t AreaOf(const TRect& rect) {
  return static_cast<std::int64_t>(rect.Width()) * rect.Height();
}

// The pixels the union of the two covers beyond the pair itself.
std::int64_t Growth(const TRect& a, const TRect& b) {
  return AreaOf(Union(a, b)) - AreaOf(a) - AreaOf(b);
}

}  // namespace

void DirtyRegion::Add(const TRect& rect) {
  if (rect.IsEmpty()) return;
  rects_[count_] = rect;
  Absorb(count_++);
  // Past the room, the two that grow least together become one, newcomer or not, so that a
  // region of strokes far apart keeps its parts apart as long as it can.
  while (count_ > kCapacity) {
    int first = 0;
    int second = 1;
    std::int64_t least = Growth(rects_[0], rects_[1]);
    for (int i = 0; i < count_; ++i)
      for (int j = i + 1; j < count_; ++j) {
        const std::int64_t growth = Growth(rects_[i], rects_[j]);
        if (growth < least) {
          least = growth;
          first = i;
          second = j;
        }
      }
    rects_[first] = Union(rects_[first], rects_[second]);
    Absorb(Remove(second, first));
  }
}

void DirtyRegion::Absorb(int index) {
  // A merge makes a larger rectangle, which may now take in others: go on until none fits.
  for (;;) {
    int best = -1;
    std::int64_t bestGrowth = kMergeSlack;
    for (int i = 0; i < count_; ++i) {
      if (i == index) continue;
      const std::int64_t growth = Growth(rects_[i], rects_[index]);
      if (growth <= bestGrowth) {
        best = i;
        bestGrowth = growth;
      }
    }
    if (best < 0) return;
    rects_[index] = Union(rects_[index], rects_[best]);
    index = Remove(best, index);
  }
}

int DirtyRegion::Remove(int index, int keep) {
  --count_;
  rects_[index] = rects_[count_];
  return keep == count_ ? index : keep;
}

TRect DirtyRegion::Bounds() const {
  TRect bounds;
  for (const TRect& rect : *this)
    bounds = Union(bounds, rect);
  return bounds;
}

std::int64_t DirtyRegion::Area() const {
  std::int64_t area = 0;
  for (const TRect& rect : *this)
    area += AreaOf(rect);
  return area;
}

bool DirtyRegion::Contains(int x, int y) const {
  for (const TRect& rect : *this)
    if (rect.Contains(x, y)) return true;
  return false;
}

}  // namespace platform
