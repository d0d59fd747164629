// Loaded into a program with LD_PRELOAD by the comparison script: counts without a change to
// the program the saver's ticks, as its reads of the time of day (the line walk reseeds its
// generator from the time of day once per tick, and nothing else in the program reads that
// clock), and the pixels any program sends the X server as images (XPutImage, XShmPutImage).
// The counts go where tick_counter.h puts them. Built to need nothing beyond the C library, so
// that loading it costs the measured start-up next to nothing: the X calls are found at their
// first use with dlsym, their arguments passed on untouched.

#include <dlfcn.h>
#include <time.h>

#include "bench/peers/tick_counter.h"

namespace {

using ClockGettime = int (*)(clockid_t, timespec*);
// Xlib's handles, as the calls pass them on: pointers and integers of the same widths.
using PutImage = int (*)(void*, unsigned long, void*, void*, int, int, int, int, unsigned,
                         unsigned);
using ShmPutImage = int (*)(void*, unsigned long, void*, void*, int, int, int, int, unsigned,
                            unsigned, int);

// Set up at the first call: the programs measured draw from one thread, and no guard is wanted.
ClockGettime real = nullptr;
PutImage realPut = nullptr;
ShmPutImage realShmPut = nullptr;
bench::SharedTickCounter* counter = nullptr;
alignas(bench::SharedTickCounter) unsigned char room[sizeof(bench::SharedTickCounter)];

bench::SharedTickCounter& Counter() {
  if (!counter) counter = new (room) bench::SharedTickCounter;
  return *counter;
}

}  // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* time) {
  if (!real) real = reinterpret_cast<ClockGettime>(dlsym(RTLD_NEXT, "clock_gettime"));
  if (clock == CLOCK_REALTIME) Counter().Tick();
  return real(clock, time);
}

extern "C" int XPutImage(void* display, unsigned long drawable, void* gc, void* image, int srcX,
                         int srcY, int dstX, int dstY, unsigned width, unsigned height) {
  if (!realPut) realPut = reinterpret_cast<PutImage>(dlsym(RTLD_NEXT, "XPutImage"));
  Counter().AddPixels(static_cast<std::uint64_t>(width) * height);
  return realPut(display, drawable, gc, image, srcX, srcY, dstX, dstY, width, height);
}

extern "C" int XShmPutImage(void* display, unsigned long drawable, void* gc, void* image, int srcX,
                            int srcY, int dstX, int dstY, unsigned width, unsigned height,
                            int sendEvent) {
  if (!realShmPut) realShmPut = reinterpret_cast<ShmPutImage>(dlsym(RTLD_NEXT, "XShmPutImage"));
  Counter().AddPixels(static_cast<std::uint64_t>(width) * height);
  return realShmPut(display, drawable, gc, image, srcX, srcY, dstX, dstY, width, height, sendEvent);
}
