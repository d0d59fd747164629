#pragma once

#include <time.h>

#include <cstdint>

#include "platform/base/types.h"

namespace platform {

// The system's clocks as the drivers use them: monotonic microseconds since the clock was made,
// and the local time of day.
class Clock {
 public:
  Clock();
  Micros Now() const;
  // Milliseconds since local midnight: one read of the system clock. The zone's offset from
  // UTC is looked up once a minute, as zones change it on whole minutes only.
  std::uint32_t TimeOfDayMs();

 private:
  timespec start_{};
  std::int64_t offsetUntil_ = 0;  // UTC second at which the offset must be looked up again
  std::int64_t offset_ = 0;       // seconds east of UTC
};

}  // namespace platform
