#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace platform::wayland {

// When a surface's next frame callback is due, on the driver's clock, from the compositor's own
// stamps on the callbacks that came: the compositor shows frames at its output's pace, so the
// next comes one interval after the last. The loop sleeps until then without listening to the
// compositor, and reads the frame together with what came meanwhile (the buffer it gave back,
// input) in one wake-up.
//
// The stamps are milliseconds from a base of the compositor's own: our clock minus theirs is
// taken at the least seen, which a callback read at once gives, so one read late (after such a
// sleep) moves nothing.
class FramePacer {
 public:
  // A callback stamped `stampMs` by the compositor, read at `readAt`.
  void FrameCame(std::uint32_t stampMs, Micros readAt);
  // When the next is due (a little after, so that it is there); kForever while the pace is not
  // known.
  Micros NextDue() const;

  static constexpr Micros kMargin = 1500;  // past the stamp's millisecond and a late send
  // Intervals outside these are no frame pace: a pause (nothing drawn, an output off) or two
  // callbacks of one frame.
  static constexpr Micros kShortest = 4000;
  static constexpr Micros kLongest = 50000;

 private:
  bool stamped_ = false;
  std::uint32_t lastMs_ = 0;
  Micros interval_ = 0;  // 0: not known
  bool offsetKnown_ = false;
  Micros offset_ = 0;  // our clock minus the compositor's, the least seen
};

}  // namespace platform::wayland
