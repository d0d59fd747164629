#pragma once

#include <cstdint>
#include <optional>

#include "platform/base/types.h"

namespace platform::wayland {

// Whether the compositor shows the program's surfaces at all. It sends a surface's frame
// callback when it has shown that surface's commit, and none while the surface's output is off
// or the surface is not shown: when every surface has waited that long for one, with none come
// in meanwhile, nobody sees them. The first callback to come says they are seen again.
class Sight {
 public:
  // Many frames of even a slow compositor.
  static constexpr Micros kUnseenAfter = 250 * 1000;

  // What the surfaces tell now: the frames they were shown in all so far, and whether there is
  // a surface and each waits for one. The change to report, if any.
  std::optional<bool> Look(std::uint64_t framesShown, bool allWaiting, Micros now);
  // When to look again if nothing comes in: the moment the waiting would say unseen.
  Micros NextLook() const;

 private:
  bool seen_ = true;
  std::uint64_t framesShown_ = 0;
  Micros waitingSince_ = kForever;  // when every surface was first seen waiting with no news
};

}  // namespace platform::wayland
