#include "platform/drivers/x11/x11_clock.h"

namespace platform::x11 {

Clock::Clock() {
  clock_gettime(CLOCK_MONOTONIC, &start_);
}

Micros Clock::Now() const {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<Micros>(now.tv_sec - start_.tv_sec) * 1000000 +
         (now.tv_nsec - start_.tv_nsec) / 1000;
}

std::uint32_t Clock::TimeOfDayMs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  std::uint32_t seconds =
      static_cast<std::uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  return seconds * 1000 + static_cast<std::uint32_t>(now.tv_nsec / 1000000);
}

}  // namespace platform::x11
