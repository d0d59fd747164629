// A naive Xlib saver, for comparison: a black full-screen window above all others, and every
// millisecond one short line in a new colour, drawn by the server, then XFlush. Counts its
// lines as ticks (see tick_counter.h) until SIGTERM.
//
// Built as trelvo_bench_naive_timed (NAIVE_TIMED), it starts as any C++ program whose first line
// comes from a timer must: it loads the C++ run-time, and its first line waits one period after
// the window is asked for, as a timer's first tick comes one interval after it is started. The
// start-up benchmark runs it as the floor of such a program.

#include <X11/Xlib.h>
#include <signal.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "bench/peers/tick_counter.h"

#ifdef NAIVE_TIMED
#include <string>
#endif

namespace {
volatile sig_atomic_t stop = 0;
void Stop(int) {
  stop = 1;
}
}  // namespace

int main() {
  signal(SIGTERM, Stop);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "naive_drawer: cannot open the display\n");
    return 1;
  }
  int screen = DefaultScreen(display);
  int width = DisplayWidth(display, screen);
  int height = DisplayHeight(display, screen);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(display, screen);
  attributes.override_redirect = True;
  Window window =
      XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWBackPixel | CWOverrideRedirect, &attributes);
  XMapRaised(display, window);
  GC gc = XCreateGC(display, window, 0, nullptr);
  bench::SharedTickCounter ticks;
  int x = 0;
  int y = 0;
  unsigned long colour = 0x9D7E00;
  std::srand(static_cast<unsigned>(time(nullptr)));
  const timespec period{0, 1000 * 1000};
#ifdef NAIVE_TIMED
  // Something of the C++ run-time's own, so that it is loaded as in any C++ program.
  static const std::string name(DisplayString(display));
  XStoreName(display, window, name.c_str());
  XFlush(display);
  nanosleep(&period, nullptr);
#endif
  while (!stop) {
    int toX = x + std::rand() % 40;
    int toY = y + std::rand() % 40;
    if (toX > width) toX = x = 0;
    if (toY > height) toY = y = 0;
    colour += 50;
    XSetForeground(display, gc, colour | 0x202020);
    XDrawLine(display, window, gc, x, y, toX, toY);
    XFlush(display);
    x = toX;
    y = toY;
    ticks.Tick();
    nanosleep(&period, nullptr);
  }
  XCloseDisplay(display);
  return 0;
}
