#include "platform/core/timer_service.h"

#include <algorithm>

#include "platform/core/exception.h"

namespace platform {

int TimerService::Start(TTimer& timer, std::uint16_t intervalMs, Micros now) {
  for (int i = 0; i < limit_; ++i) {
    Slot& slot = slots_[i];
    if (slot.timer) continue;
    slot.timer = &timer;
    slot.interval = static_cast<Micros>(intervalMs) * 1000;
    slot.due = now + slot.interval;
    return i + 1;
  }
  throw EOutOfResources("Not enough timers available");
}

void TimerService::Stop(int id) {
  if (id >= 1 && id <= kCapacity) slots_[id - 1] = Slot{};
}

Micros TimerService::NextDue() const {
  Micros next = kForever;
  for (const Slot& slot : slots_)
    if (slot.timer) next = std::min(next, slot.due);
  return next;
}

bool TimerService::TakeDue(Micros now, TMsg& msg) {
  Slot* earliest = nullptr;
  for (Slot& slot : slots_)
    if (slot.timer && slot.due <= now && (!earliest || slot.due < earliest->due)) earliest = &slot;
  if (!earliest) return false;
  // Keep to the timer's own rhythm, but never owe more than one tick after falling behind.
  earliest->due += earliest->interval;
  if (earliest->due <= now) earliest->due = now + earliest->interval;
  msg = TMsg{};
  msg.message = wm::Timer;
  msg.wParam = static_cast<std::uint16_t>(earliest - slots_.data() + 1);
  return true;
}

TTimer* TimerService::Find(int id) const {
  return id >= 1 && id <= kCapacity ? slots_[id - 1].timer : nullptr;
}

}  // namespace platform
