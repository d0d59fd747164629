#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace platform::win32 {

// The performance counter in microseconds since the first call: the timers' monotonic clock.
Micros MonotonicMicros();
// Milliseconds since local midnight.
std::uint32_t LocalTimeOfDayMs();

}  // namespace platform::win32
