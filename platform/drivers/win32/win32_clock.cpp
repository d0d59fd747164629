#include "platform/drivers/win32/win32_clock.h"

#include "platform/win32/windows_api.h"

namespace platform::win32 {

Micros MonotonicMicros() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return f;
  }();
  static const LARGE_INTEGER start = [] {
    LARGE_INTEGER s{};
    QueryPerformanceCounter(&s);
    return s;
  }();
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  const std::int64_t ticks = now.QuadPart - start.QuadPart;
  // Split so that the product cannot overflow however long the program runs.
  return ticks / frequency.QuadPart * 1000000 +
         ticks % frequency.QuadPart * 1000000 / frequency.QuadPart;
}

std::uint32_t LocalTimeOfDayMs() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return ((local.wHour * 60u + local.wMinute) * 60u + local.wSecond) * 1000u + local.wMilliseconds;
}

}  // namespace platform::win32
