// Loaded into the saver with LD_PRELOAD by the comparison script: counts the saver's ticks
// without a change to the program, as its reads of the time of day. The line walk reseeds its
// generator from the time of day once per tick, and nothing else in the program reads that
// clock. The count goes where tick_counter.h puts it.

#include <dlfcn.h>
#include <time.h>

#include "bench/peers/tick_counter.h"

namespace {

using ClockGettime = int (*)(clockid_t, timespec*);

bench::SharedTickCounter& Ticks() {
  static bench::SharedTickCounter ticks;
  return ticks;
}

}  // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* time) {
  static ClockGettime real = reinterpret_cast<ClockGettime>(dlsym(RTLD_NEXT, "clock_gettime"));
  if (clock == CLOCK_REALTIME) Ticks().Tick();
  return real(clock, time);
}
