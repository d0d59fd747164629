#pragma once

#include <array>
#include <cstdint>

#include "platform/base/types.h"
#include "platform/runtime/random.h"

namespace Scrn {

// What the walk draws on: a window's client size and a pen.
class DrawingSurface {
 public:
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;  // the end pixel stays unpainted
  virtual void SetPenColor(platform::TColor color) = 0;

 protected:
  ~DrawingSurface() = default;
};

// The colours a wrap picks from: gray, teal, navy, red, blue, yellow, green, lime, fuchsia,
// maroon, olive.
inline constexpr std::array<platform::TColor, 11> kLinePalette = {
    0x00808080, 0x00808000, 0x00800000, 0x000000FF, 0x00FF0000, 0x0000FFFF,
    0x00008000, 0x0000FF00, 0x00FF00FF, 0x00000080, 0x00008080,
};
inline constexpr platform::TColor kInitialLineColor = 0x00007E9D;
inline constexpr int kMaxStep = 40;  // each step is 0 .. 39 pixels
inline constexpr platform::TColor kColorDrift = 50;

// A point wandering right and down in random steps, wrapping at the right and bottom edges.
struct LineWalk {
  std::int16_t CurX = 0;
  std::int16_t CurY = 0;
  std::int16_t MaxX = 0;
  std::int16_t MaxY = 0;
  platform::TColor LineColor = kInitialLineColor;

  void Initialise();
  // One step: at most four draws, two moves, one pen change and one line; no allocation.
  void Tick(DrawingSurface& surface, platform::RandomSource& random);

 private:
  void PickColor(platform::RandomSource& random);
};

}  // namespace Scrn
