#include "platform/graphics/canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

// The window system keeps only the low 16 bits of a coordinate.
std::int16_t Truncate(int v) {
  return static_cast<std::int16_t>(v);
}

// A line is walked one pixel per step along its major axis; at step i the minor axis has
// moved Offset(i) = round(i * minorLen / majorLen) pixels, halves rounded up. The closed form
// lets us clip the range of steps up front instead of stepping through invisible pixels.
struct Axis {
  int start = 0;
  int sign = 1;  // +1 or -1
  int low = 0;   // visible coordinates are low .. high-1
  int high = 0;
};

struct StepRange {
  std::int64_t first = 0;  // inclusive
  std::int64_t end = 0;    // exclusive
};

// The offsets (distance travelled along the axis) that keep the coordinate visible.
StepRange VisibleOffsets(const Axis& axis) {
  const std::int64_t start = axis.start;
  if (axis.sign > 0) return {axis.low - start, axis.high - start};
  return {start - axis.high + 1, start - axis.low + 1};
}

std::int64_t CeilDiv(std::int64_t num, std::int64_t den) {  // den > 0
  const std::int64_t q = num / den;
  return (num % den > 0) ? q + 1 : q;
}

// Steps i whose minor offset floor((2*i*m + M) / (2*M)) lies in [lo, hi).
StepRange StepsForMinorOffsets(StepRange offsets, std::int64_t majorLen, std::int64_t minorLen) {
  if (minorLen == 0) {
    if (offsets.first <= 0 && 0 < offsets.end) return {0, majorLen};
    return {0, 0};
  }
  // Offset(i) >= k  <=>  2*i*m + M >= 2*M*k  <=>  i >= ceil((2*M*k - M) / (2*m)).
  const auto firstStepWith = [&](std::int64_t k) {
    return CeilDiv(2 * majorLen * k - majorLen, 2 * minorLen);
  };
  return {firstStepWith(offsets.first), firstStepWith(offsets.end)};
}

}  // namespace

TRect TCanvas::ToBuffer(std::int64_t left, std::int64_t top, std::int64_t right,
                        std::int64_t bottom) const {
  static constexpr std::int64_t kLimit = std::int64_t{1} << 30;
  const auto held = [](std::int64_t v) { return static_cast<int>(std::clamp(v, -kLimit, kLimit)); };
  return TRect{held(left + origin_.x), held(top + origin_.y), held(right + origin_.x),
               held(bottom + origin_.y)};
}

void TCanvas::MoveTo(int x, int y) {
  penPos_ = TPoint{Truncate(x), Truncate(y)};
}

void TCanvas::LineTo(int x, int y) {
  const TPoint from = penPos_;
  const TPoint to{Truncate(x), Truncate(y)};
  penPos_ = to;

  const int dx = to.x - from.x;
  const int dy = to.y - from.y;
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const int majorLen = xMajor ? std::abs(dx) : std::abs(dy);
  const int minorLen = xMajor ? std::abs(dy) : std::abs(dx);
  if (majorLen == 0) return;  // the end pixel is never painted, so nothing at all

  const TRect& visible = Visible();
  const int fromX = from.x + origin_.x;
  const int fromY = from.y + origin_.y;
  const int signX = dx < 0 ? -1 : 1;
  const int signY = dy < 0 ? -1 : 1;
  const Axis major = xMajor ? Axis{fromX, signX, visible.left, visible.right}
                            : Axis{fromY, signY, visible.top, visible.bottom};
  const Axis minor = xMajor ? Axis{fromY, signY, visible.top, visible.bottom}
                            : Axis{fromX, signX, visible.left, visible.right};

  // Steps 0 .. majorLen-1: the end pixel is left out.
  const StepRange onMajor = VisibleOffsets(major);
  const StepRange onMinor = StepsForMinorOffsets(VisibleOffsets(minor), majorLen, minorLen);
  const std::int64_t first = std::max({std::int64_t{0}, onMajor.first, onMinor.first});
  const std::int64_t end = std::min({std::int64_t{majorLen}, onMajor.end, onMinor.end});
  if (first >= end) return;

  // Bresenham from the first visible step: offset plus the remainder of the closed form.
  const std::int64_t twoMajor = 2 * std::int64_t{majorLen};
  const std::int64_t twoMinor = 2 * std::int64_t{minorLen};
  const std::int64_t numerator = first * twoMinor + majorLen;
  int offset = static_cast<int>(numerator / twoMajor);
  std::int64_t remainder = numerator % twoMajor;
  int majorPos = major.start + major.sign * static_cast<int>(first);
  const int count = static_cast<int>(end - first);

  const std::uint32_t color = pen_.NativeColor();
  const int firstMinorPos = minor.start + minor.sign * offset;
  const int firstMajorPos = majorPos;
  if (xMajor) {
    // A run of pixels along one row, then the next row.
    for (int i = 0; i < count;) {
      const int y = minor.start + minor.sign * offset;
      std::uint32_t* row = pixels_.Row(y);
      const int begin = pixels_.RowBegin(y);
      const int end = pixels_.RowEnd(y);
      bool nextRow = false;
      while (i < count && !nextRow) {
        if (majorPos >= begin && majorPos < end) row[majorPos] = color;
        majorPos += major.sign;
        ++i;
        remainder += twoMinor;
        if (remainder >= twoMajor) {
          remainder -= twoMajor;
          ++offset;
          nextRow = true;
        }
      }
    }
  } else {
    int minorPos = firstMinorPos;
    for (int i = 0; i < count; ++i) {
      if (minorPos >= pixels_.RowBegin(majorPos) && minorPos < pixels_.RowEnd(majorPos))
        pixels_.Row(majorPos)[minorPos] = color;
      majorPos += major.sign;
      remainder += twoMinor;
      if (remainder >= twoMajor) {
        remainder -= twoMajor;
        ++offset;
        minorPos += minor.sign;
      }
    }
  }

  // Offsets never decrease, so the first and last painted pixels bound the rest.
  const int lastMajorPos = majorPos - major.sign;
  const int lastOffset = static_cast<int>(((end - 1) * twoMinor + majorLen) / twoMajor);
  const int lastMinorPos = minor.start + minor.sign * lastOffset;
  const int x0 = xMajor ? firstMajorPos : firstMinorPos;
  const int y0 = xMajor ? firstMinorPos : firstMajorPos;
  const int x1 = xMajor ? lastMajorPos : lastMinorPos;
  const int y1 = xMajor ? lastMinorPos : lastMajorPos;
  pixels_.MarkDirty(
      TRect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1});
}

TCanvasScope::TCanvasScope(TCanvas& canvas, TPoint origin, const TRect& clip)
    : canvas_(canvas), savedOrigin_(canvas.Origin()), savedClip_(canvas.ClipRect()) {
  canvas_.SetOrigin(origin);
  canvas_.SetClipRect(Intersect(clip, savedClip_));
}

TCanvasScope::~TCanvasScope() {
  canvas_.SetOrigin(savedOrigin_);
  canvas_.SetClipRect(savedClip_);
}

}  // namespace platform
