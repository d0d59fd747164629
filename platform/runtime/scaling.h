#pragma once

#include <cstdint>

namespace platform {

// Forms and their pictures are designed at this many pixels per inch.
inline constexpr int kDesignPixelsPerInch = 96;

// number * numerator / denominator rounded to the nearest, halves away from zero, with no
// overflow on the way: the component library's rule for every scaled size. -1 for a
// denominator of 0 or a result out of range, as the system's own.
constexpr int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  std::int64_t product = std::int64_t{number} * numerator;
  std::int64_t d = denominator;
  if (d < 0) {
    product = -product;
    d = -d;
  }
  std::int64_t half = d / 2;
  std::int64_t result = product >= 0 ? (product + half) / d : -((-product + half) / d);
  if (result > INT32_MAX || result < INT32_MIN) return -1;
  return static_cast<int>(result);
}

// The whole number of pixels a picture's pixel becomes at `pixelsPerInch`: exact at whole
// scales, the nearest whole one between them, never less than one.
constexpr int WholeScale(int pixelsPerInch) {
  int scale = MulDiv(1, pixelsPerInch, kDesignPixelsPerInch);
  return scale < 1 ? 1 : scale;
}

}  // namespace platform
