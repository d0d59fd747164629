// Runs a 1 ms timer on the X11 driver for a fixed time and reports how many ticks the loop
// delivered per second and how much processor time 1000 of them cost. With --present, each
// tick also changes one pixel of a frameless full-screen window above all others (one that
// holds the keyboard and pointer, like the saver's) and presents it.
//
//   trelvo_timer_rate [seconds] [--present]      (DISPLAY must name a server)

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/controls/application.h"
#include "platform/core/timer.h"
#include "platform/drivers/x11/x11_driver.h"
#include "platform/graphics/pixel_buffer.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 5;
  bool present = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--present") == 0)
      present = true;
    else
      seconds = std::atof(argv[i]);
  }
  std::string error;
  std::unique_ptr<platform::Driver> driver = platform::OpenX11Driver(error);
  if (!driver) {
    std::fprintf(stderr, "trelvo_timer_rate: %s\n", error.c_str());
    return 1;
  }

  platform::PixelBuffer pixels;
  platform::WindowId window = 0;
  if (present) {
    platform::TRect screen = driver->ScreenRect();
    pixels.Reset(screen.Width(), screen.Height(), 0);
    platform::WindowStyle style;
    style.bounds = screen;
    style.frame = platform::FrameStyle::None;
    style.stayOnTop = true;
    style.exclusive = true;
    window = driver->CreateNativeWindow(style, pixels);
    driver->SetWindowVisible(window, true);
  }

  platform::TApplication application(*driver);
  auto* timer = new platform::TTimer(&application);
  timer->SetInterval(1);
  long ticks = 0;
  const platform::Micros start = driver->Now();
  const platform::Micros end = start + static_cast<platform::Micros>(seconds * 1e6);
  const double cpuStart = CpuSeconds();
  timer->SetOnTimer([&](platform::TObject*) {
    ++ticks;
    if (present) {
      int x = static_cast<int>(ticks % pixels.Width());
      int y = static_cast<int>((ticks / pixels.Width()) % pixels.Height());
      pixels.Row(y)[x] = 0xFFFFFF;
      driver->Present(window, platform::TRect{x, y, x + 1, y + 1});
    }
    if (driver->Now() >= end) application.Terminate();
  });
  application.Run();

  double elapsed = static_cast<double>(driver->Now() - start) / 1e6;
  double cpu = CpuSeconds() - cpuStart;
  std::printf("ticks per second: %.1f\n", static_cast<double>(ticks) / elapsed);
  std::printf("cpu seconds per 1000 ticks: %.4f\n",
              ticks ? cpu * 1000 / static_cast<double>(ticks) : 0.0);
  if (window != 0) driver->DestroyNativeWindow(window);
  return 0;
}
