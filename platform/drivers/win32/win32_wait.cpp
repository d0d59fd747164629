#include "platform/drivers/win32/win32_wait.h"

#include "platform/win32/windows_api.h"

#include <mmsystem.h>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace platform::win32 {

MessageWait::~MessageWait() {
  if (holders_ > 0) {
    holders_ = 1;
    Release();
  }
}

void MessageWait::Hold() {
  if (holders_++ > 0) return;
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                  TIMER_ALL_ACCESS);
  if (timer_) return;
  // Before Windows 10 1803 (and under Wine 8) there is no high-resolution timer.
  timer_ = CreateWaitableTimerW(nullptr, FALSE, nullptr);
  raisedResolution_ = timeBeginPeriod(1) == TIMERR_NOERROR;
}

void MessageWait::Release() {
  if (holders_ == 0 || --holders_ > 0) return;
  if (timer_) CloseHandle(static_cast<HANDLE>(timer_));
  timer_ = nullptr;
  if (raisedResolution_) timeEndPeriod(1);
  raisedResolution_ = false;
}

void MessageWait::Until(Micros remaining) {
  if (remaining <= 0) return;
  constexpr DWORD kWake = QS_ALLINPUT;
  constexpr DWORD kFlags = MWMO_INPUTAVAILABLE;
  if (remaining == kForever) {
    MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, kWake, kFlags);
    return;
  }
  if (timer_) {
    LARGE_INTEGER due{};
    due.QuadPart = -remaining * 10;  // relative, in 100 ns units
    if (SetWaitableTimer(static_cast<HANDLE>(timer_), &due, 0, nullptr, nullptr, FALSE)) {
      HANDLE handle = static_cast<HANDLE>(timer_);
      MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, kWake, kFlags);
      return;
    }
  }
  // No timer runs (a deadline of the driver's own): the system tick is fine enough.
  const Micros ms = (remaining + 999) / 1000;
  MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(ms < 0x7FFFFFFF ? ms : 0x7FFFFFFF),
                              kWake, kFlags);
}

}  // namespace platform::win32
