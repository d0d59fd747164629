#pragma once

#include <array>
#include <cstdint>

#include "platform/base/types.h"
#include "platform/core/messages.h"

namespace platform {

class Driver;
class TTimer;

// The system's timers: a fixed table, so a tick never allocates. A due timer yields one tick
// message when the queue is otherwise empty, so at most one tick per timer is ever pending.
//
// Waking costs more than a tick, so timers faster than the batch period are served in batches:
// the loop wakes for them at most once a period and takes every tick that fell due since, one
// at a time. Each keeps its own count, so a 1 ms timer still ticks about a thousand times a
// second. After a stall longer than the lag allowed (a stopped process, a busy server) the
// missed ticks are dropped and the timer goes on from then, without a burst.
//
// While nobody can see the screen the timers stand still: no tick falls due and the loop
// sleeps on input alone. When it can be seen again, a timer that fell due meanwhile ticks once
// at once and counts on from then, as after a stall.
class TimerService {
 public:
  static constexpr int kCapacity = 32;
  static constexpr Micros kBatchPeriod = 16 * 1000;  // about a screen refresh
  static constexpr Micros kMaxLag = 50 * 1000;

  explicit TimerService(Driver& driver) : driver_(driver) {}

  // Returns the new timer's id; throws EOutOfResources when the system has no timer left.
  int Start(TTimer& timer, std::uint16_t intervalMs, Micros now);
  void Stop(int id);

  Micros NextDue() const;
  // When the loop has to wake next for the timers.
  Micros NextWake() const;
  // The earliest timer due at `now` as a tick message; false when none is due.
  bool TakeDue(Micros now, TMsg& msg);
  TTimer* Find(int id) const;
  void SetHeld(bool held, Micros now);

 private:
  struct Slot {
    TTimer* timer = nullptr;
    Micros interval = 0;
    Micros due = 0;
  };
  Driver& driver_;
  std::array<Slot, kCapacity> slots_{};
  Micros lastBatch_ = 0;  // when ticks were last taken
  bool batched_ = false;  // whether they ever were
  bool held_ = false;
};

}  // namespace platform
