// The platform's 1 ms timer on the Win32 driver, as the saver runs it at speed 10: each tick
// draws one segment of a frameless full-screen window above all others and the loop presents
// what changed once per wake. Reports ticks and wake-ups per second and processor time.
//
//   trelvo_timer_rate.exe [seconds]

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/windows/counting_driver.h"
#include "bench/windows/process_times.h"
#include "platform/controls/application.h"
#include "platform/core/timer.h"
#include "platform/drivers/win32/win32_driver.h"
#include "platform/graphics/pixel_buffer.h"

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5;
  std::string error;
  std::unique_ptr<platform::Driver> real = platform::OpenWin32Driver(error);
  if (!real) {
    std::fprintf(stderr, "trelvo_timer_rate: %s\n", error.c_str());
    return 1;
  }
  bench::CountingDriver driver(std::move(real));

  platform::PixelBuffer pixels;
  const platform::TRect screen = driver.ScreenRect();
  pixels.Reset(screen.Width(), screen.Height(), 0);
  platform::WindowStyle style;
  style.bounds = screen;
  style.frame = platform::FrameStyle::None;
  style.exclusive = true;
  const platform::WindowId window = driver.CreateNativeWindow(style, pixels);
  driver.SetWindowVisible(window, true);

  platform::TApplication application(driver);
  auto* timer = new platform::TTimer(&application);
  timer->SetInterval(1);
  long ticks = 0;
  platform::Micros start = 0;
  platform::Micros end = 0;
  long wakesAtStart = 0;
  double cpuStart = 0;
  timer->SetOnTimer([&](platform::TObject*) {
    // Counted from the first tick, so that start-up is not in the figures.
    if (ticks++ == 0) {
      start = driver.Now();
      end = start + static_cast<platform::Micros>(seconds * 1e6);
      wakesAtStart = driver.Wakes();
      cpuStart = bench::CpuSeconds();
    }
    const int x = static_cast<int>(ticks % pixels.Width());
    const int y = static_cast<int>((ticks / pixels.Width()) % pixels.Height());
    pixels.Row(y)[x] = 0xFFFFFF;
    pixels.MarkDirty(platform::TRect{x, y, x + 1, y + 1});
    driver.Present(window, pixels.TakeDirty());
    if (driver.Now() >= end) application.Terminate();
  });
  application.Run();

  const double elapsed = static_cast<double>(driver.Now() - start) / 1e6;
  const double cpu = bench::CpuSeconds() - cpuStart;
  std::printf("trelvo: ticks/s %.1f  wake-ups/s %.1f  cpu %% %.1f\n",
              static_cast<double>(ticks - 1) / elapsed,
              static_cast<double>(driver.Wakes() - wakesAtStart) / elapsed, cpu / elapsed * 100);
  driver.DestroyNativeWindow(window);
  return 0;
}
