#include "platform/drivers/wayland/wayland_pacing.h"

#include <algorithm>

namespace platform::wayland {

void FramePacer::FrameCame(std::uint32_t stampMs, Micros readAt) {
  Micros stamp = static_cast<Micros>(stampMs) * 1000;
  if (stamped_) {
    // Unsigned, so that a stamp past the counter's wrap still follows the one before.
    Micros since = static_cast<Micros>(static_cast<std::uint32_t>(stampMs - lastMs_)) * 1000;
    if (since >= kShortest && since <= kLongest)
      interval_ = interval_ == 0 ? since : (3 * interval_ + since) / 4;
    else if (since > kLongest)
      interval_ = 0;  // the pace is to be learnt again
  }
  // A wrapped counter moves the base: the offset is taken anew.
  if (stamped_ && stampMs < lastMs_) offsetKnown_ = false;
  Micros offset = readAt - stamp;
  offset_ = offsetKnown_ ? std::min(offset_, offset) : offset;
  offsetKnown_ = true;
  stamped_ = true;
  lastMs_ = stampMs;
}

Micros FramePacer::NextDue() const {
  if (!stamped_ || interval_ == 0 || !offsetKnown_) return kForever;
  return static_cast<Micros>(lastMs_) * 1000 + offset_ + interval_ + kMargin;
}

}  // namespace platform::wayland
