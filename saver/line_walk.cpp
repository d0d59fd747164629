#include "saver/line_walk.h"

namespace Scrn {

void LineWalk::Initialise() {
  CurX = 0;
  CurY = 0;
  LineColor = kInitialLineColor;
}

void LineWalk::Tick(DrawingSurface& surface, platform::RandomSource& random) {
  // Reseeding every tick ties all of a tick's draws to the time of day it reads.
  random.Randomize();
  MaxX = static_cast<std::int16_t>(surface.ClientWidth());
  MaxY = static_cast<std::int16_t>(surface.ClientHeight());

  // 16-bit arithmetic: the sums wrap as the coordinates' own type does.
  CurX = static_cast<std::int16_t>(CurX + random.Random(kMaxStep));
  CurY = static_cast<std::int16_t>(CurY + random.Random(kMaxStep));

  // Strictly greater: a point exactly on the width or height stays on this side.
  if (CurX > MaxX) {
    PickColor(random);
    CurX = 0;
    surface.MoveTo(0, CurY);
  }
  if (CurY > MaxY) {
    PickColor(random);
    CurY = 0;
    surface.MoveTo(CurX, 0);
  }

  // Unsigned addition on the whole value: a channel's overflow carries into the next one.
  LineColor += kColorDrift;
  surface.SetPenColor(LineColor);
  surface.LineTo(CurX, CurY);
}

void LineWalk::PickColor(platform::RandomSource& random) {
  LineColor =
      kLinePalette[static_cast<std::size_t>(random.Random(static_cast<int>(kLinePalette.size())))];
}

}  // namespace Scrn
