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
  TRect pending = rect;
  // A merge makes a larger rectangle, which may now take in others: go on until none fits.
  for (;;) {
    int best = -1;
    std::int64_t bestGrowth = kMergeSlack;
    for (int i = 0; i < count_; ++i) {
      const std::int64_t growth = Growth(rects_[i], pending);
      if (growth <= bestGrowth) {
        best = i;
        bestGrowth = growth;
      }
    }
    if (best < 0) break;
    pending = Union(rects_[best], pending);
    Remove(best);
  }
  if (count_ < kCapacity) {
    rects_[count_++] = pending;
    return;
  }
  int best = 0;
  for (int i = 1; i < count_; ++i)
    if (Growth(rects_[i], pending) < Growth(rects_[best], pending)) best = i;
  pending = Union(rects_[best], pending);
  Remove(best);
  Add(pending);
}

void DirtyRegion::Remove(int index) {
  rects_[index] = rects_[count_ - 1];
  --count_;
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
