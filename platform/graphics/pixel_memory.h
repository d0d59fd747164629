#pragma once

#include <cstdint>

namespace platform {

// Memory a pixel buffer can keep its pixels in, lent by whoever presents them (a driver's
// segment shared with the display server), so that the screen's pixels are held only once.
class PixelMemory {
 public:
  // A block for width x height pixels, rows top to bottom without padding, in place of the one
  // lent before; nullptr when none can be had, and the buffer keeps its pixels itself.
  // `zeroed` tells whether every pixel of the new block starts as 0.
  virtual std::uint32_t* Lend(int width, int height, bool& zeroed) = 0;
  // The buffer no longer uses the block lent last.
  virtual void GiveBack() = 0;
  // The buffer no longer borrows from here at all: it keeps its pixels itself again, or it is
  // gone. The block lent last comes back with it.
  virtual void Leave() = 0;

 protected:
  ~PixelMemory() = default;
};

}  // namespace platform
