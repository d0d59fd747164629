// Loaded into the saver with LD_PRELOAD by the comparison script: counts the saver's ticks
// without a change to the program, as its reads of the time of day. The line walk reseeds its
// generator from the time of day once per tick, and nothing else in the program reads that
// clock. The count goes where tick_counter.h puts it. Built to need nothing beyond the C
// library, so that loading it costs the measured start-up next to nothing.

#include <dlfcn.h>
#include <time.h>

#include "bench/peers/tick_counter.h"

namespace {

using ClockGettime = int (*)(clockid_t, timespec*);

// Set up at the first call: the program has one thread, and no guard is wanted here.
ClockGettime real = nullptr;
bench::SharedTickCounter* ticks = nullptr;
alignas(bench::SharedTickCounter) unsigned char room[sizeof(bench::SharedTickCounter)];

}  // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* time) {
  if (!real) real = reinterpret_cast<ClockGettime>(dlsym(RTLD_NEXT, "clock_gettime"));
  if (clock == CLOCK_REALTIME) {
    if (!ticks) ticks = new (room) bench::SharedTickCounter;
    ticks->Tick();
  }
  return real(clock, time);
}
