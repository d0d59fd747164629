/*
 * Reports a change in whether the surfaces are seen, and nullopt while there is none; NextLook
 * gives the moment at which continued waiting would become such a change.
 */
#include "platform/drivers/wayland/wayland_sight.h"

namespace platform::wayland {

std::optional<bool> Sight::Look(std::uint64_t framesShown, bool allWaiting, Micros now) {
  bool news = framesShown != framesShown_;
  framesShown_ = framesShown;
  if (!allWaiting || news) {
    // A new frame restarts the wait from now; a surface not waiting ends it.
    waitingSince_ = allWaiting ? now : kForever;
    if (seen_) return std::nullopt;
    seen_ = true;
    return true;
  }
  if (waitingSince_ == kForever) waitingSince_ = now;
  if (!seen_ || now - waitingSince_ < kUnseenAfter) return std::nullopt;
  seen_ = false;
  return false;
}

Micros Sight::NextLook() const {
  return seen_ && waitingSince_ != kForever ? waitingSince_ + kUnseenAfter : kForever;
}

}  // namespace platform::wayland
