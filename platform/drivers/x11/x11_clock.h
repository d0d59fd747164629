#pragma once

#include <time.h>

#include <cstdint>

#include "platform/core/types.h"

namespace platform::x11 {

// The driver's clocks: monotonic microseconds since the driver started, and the local time of
// day.
class Clock {
 public:
  Clock();
  Micros Now() const;
  static std::uint32_t TimeOfDayMs();

 private:
  timespec start_{};
};

}  // namespace platform::x11
