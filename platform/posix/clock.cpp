#include "platform/posix/clock.h"

namespace platform {

namespace {
constexpr std::int64_t kDaySeconds = 24 * 3600;
}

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
  const std::int64_t seconds = now.tv_sec;
  if (seconds >= offsetUntil_ || seconds < offsetUntil_ - 60) {
    tm local{};
    time_t at = now.tv_sec;
    localtime_r(&at, &local);
    offset_ = local.tm_gmtoff;
    offsetUntil_ = seconds - seconds % 60 + 60;
  }
  std::int64_t sinceMidnight = (seconds + offset_) % kDaySeconds;
  if (sinceMidnight < 0) sinceMidnight += kDaySeconds;
  return static_cast<std::uint32_t>(sinceMidnight * 1000 + now.tv_nsec / 1000000);
}

}  // namespace platform
