#pragma once

#include <array>
#include <cstdint>

#include "platform/core/messages.h"
#include "platform/core/types.h"

namespace platform {

class TTimer;

// The system's timers: a fixed table, so a tick never allocates. A due timer yields one tick
// message when the queue is otherwise empty, so at most one tick per timer is ever pending.
class TimerService {
 public:
  static constexpr int kCapacity = 32;

  // Returns the new timer's id; throws EOutOfResources when every slot is taken.
  int Start(TTimer& timer, std::uint16_t intervalMs, Micros now);
  void Stop(int id);

  Micros NextDue() const;
  // The earliest timer due at `now` as a tick message; false when none is due.
  bool TakeDue(Micros now, TMsg& msg);
  TTimer* Find(int id) const;

  // Fewer slots, to exercise running out.
  void SetLimit(int limit) { limit_ = limit; }

 private:
  struct Slot {
    TTimer* timer = nullptr;
    Micros interval = 0;
    Micros due = 0;
  };
  std::array<Slot, kCapacity> slots_{};
  int limit_ = kCapacity;
};

}  // namespace platform
