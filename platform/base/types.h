#pragma once

#include <cstdint>
#include <limits>

namespace platform {

// Colour value laid out 0x00BBGGRR: red in the low byte. The top byte is ignored when drawing.
using TColor = std::uint32_t;

// Pixel coordinates are 16-bit signed, as the window system hands them out.
struct TPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend bool operator==(TPoint, TPoint) = default;
};

// A rectangle with exclusive right and bottom edges, in 32-bit arithmetic so sums never wrap.
struct TRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

// The smallest rectangle holding both; an empty one adds nothing.
inline TRect Union(const TRect& a, const TRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return TRect{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
               a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

// The part two rectangles share; empty when they do not meet.
inline TRect Intersect(const TRect& a, const TRect& b) {
  return TRect{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
               a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

// Modifier keys held with a key or mouse message.
struct TShiftState {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// Monotonic time in microseconds since the driver started.
using Micros = std::int64_t;
inline constexpr Micros kForever = std::numeric_limits<Micros>::max();

// A native window as the driver knows it; 0 is no window.
using WindowId = std::uint32_t;

}  // namespace platform
