// The floor a 1 kHz program cannot go below: a ppoll loop that wakes every millisecond and does
// nothing else, no X at all. Counts its wake-ups as ticks (see tick_counter.h) until SIGTERM.

#include <poll.h>
#include <signal.h>

#include <ctime>

#include "bench/peers/tick_counter.h"

namespace {
volatile sig_atomic_t stop = 0;
void Stop(int) {
  stop = 1;
}
}  // namespace

int main() {
  signal(SIGTERM, Stop);
  bench::SharedTickCounter ticks;
  const timespec period{0, 1000 * 1000};
  while (!stop) {
    ppoll(nullptr, 0, &period, nullptr);
    ticks.Tick();
  }
  return 0;
}
