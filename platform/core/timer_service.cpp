/*
 * Keeps the running timers in a fixed table, where a slot's index plus one is the timer's id and a
 * null timer marks a free slot. NextWake tells the loop how long it may sleep; TakeDue then yields
 * one tick a call, earliest first, until it returns false. Start and Stop pair each used slot with
 * one driver timer.
 */
#include "platform/core/timer_service.h"

#include <algorithm>

#include "platform/base/exception.h"
#include "platform/core/driver.h"

namespace platform {

int TimerService::Start(TTimer& timer, std::uint16_t intervalMs, Micros now) {
  auto free = std::ranges::find(slots_, nullptr, &Slot::timer);
  // A full table is noticed before the driver is asked, so no driver timer is taken without a slot
  // to hold it.
  if (free == slots_.end() || !driver_.AllocateTimer())
    throw EOutOfResources("Not enough timers available");
  free->timer = &timer;
  free->interval = static_cast<Micros>(intervalMs) * 1000;
  free->due = now + free->interval;
  return static_cast<int>(free - slots_.begin()) + 1;
}

void TimerService::Stop(int id) {
  if (id < 1 || id > kCapacity || !slots_[id - 1].timer) return;
  slots_[id - 1] = Slot{};
  driver_.FreeTimer();
}

Micros TimerService::NextDue() const {
  Micros next = kForever;
  for (const Slot& slot : slots_)
    if (slot.timer) next = std::min(next, slot.due);
  return next;
}

Micros TimerService::NextWake() const {
  Micros next = kForever;
  if (held_) return next;
  for (const Slot& slot : slots_) {
    if (!slot.timer) continue;
    Micros wake = slot.due;
    // A 1 ms timer due at 101000 after a batch at 100000 wakes the loop at 116000.
    if (slot.interval < kBatchPeriod && batched_) wake = std::max(wake, lastBatch_ + kBatchPeriod);
    next = std::min(next, wake);
  }
  return next;
}

bool TimerService::TakeDue(Micros now, TMsg& msg) {
  if (held_) return false;
  Slot* earliest = nullptr;
  for (Slot& slot : slots_)
    if (slot.timer && slot.due <= now && (!earliest || slot.due < earliest->due)) earliest = &slot;
  if (!earliest) return false;
  if (now - earliest->due > kMaxLag) earliest->due = now;  // a stall: forget what it missed
  // Counts from the due time, not from now, so a late tick does not shift the later ones.
  earliest->due += earliest->interval;
  lastBatch_ = now;
  batched_ = true;
  msg = TMsg{};
  msg.message = wm::Timer;
  msg.wParam = static_cast<std::uint16_t>(earliest - slots_.data() + 1);
  return true;
}

void TimerService::SetHeld(bool held, Micros now) {
  if (held == held_) return;
  held_ = held;
  if (held) return;
  for (Slot& slot : slots_)
    if (slot.timer) slot.due = std::max(slot.due, now);
}

TTimer* TimerService::Find(int id) const {
  return id >= 1 && id <= kCapacity ? slots_[id - 1].timer : nullptr;
}

}  // namespace platform
