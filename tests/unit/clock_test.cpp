#include "platform/posix/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// What the time of day is by the book: the C library's local time, read just now.
std::int64_t LocalMsNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 1000LL + now.tv_nsec / 1000000;
}

TEST(Clock, TimeOfDayIsLocalTimeInZonesOfEveryOffset) {
  const char* saved = std::getenv("TZ");
  std::string previous = saved ? saved : "";
  // POSIX zone strings, so no zone files are needed: whole, half and three-quarter hours.
  for (const char* zone : {"UTC0", "XST-5:45", "YST+3:30", "ZST-14"}) {
    SCOPED_TRACE(zone);
    setenv("TZ", zone, 1);
    tzset();
    platform::Clock clock;
    std::int64_t expected = LocalMsNow();
    std::int64_t got = clock.TimeOfDayMs();
    std::int64_t difference = (got - expected + 86'400'000 + 43'200'000) % 86'400'000 - 43'200'000;
    EXPECT_LE(std::abs(difference), 50) << got << " against " << expected;
    EXPECT_LT(got, 86'400'000);
  }
  if (saved)
    setenv("TZ", previous.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace
