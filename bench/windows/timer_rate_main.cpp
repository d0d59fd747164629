// The platform's 1 ms timer on the Win32 driver, as the saver runs it at speed 10: each tick
// draws one segment of a walk (0 to 39 pixels right and down, wrapping at the edges) in a
// frameless full-screen window above all others, and what changed is presented once per wake.
// Reports ticks and wake-ups per second, processor time and the pixels presented; prints
// "measuring" as the measured window opens, for a script that samples other processes then.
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
#include "platform/graphics/canvas.h"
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
  driver.PresentBeforeEachWait(window, pixels);
  platform::TCanvas canvas(pixels);
  canvas.Pen().SetColor(0x00FFFFFF);
  std::uint32_t seed = 1;
  auto step = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % 40);
  };
  int x = 0;
  int y = 0;

  platform::TApplication application(driver);
  auto* timer = new platform::TTimer(&application);
  timer->SetInterval(1);
  long ticks = 0;
  platform::Micros start = 0;
  platform::Micros end = 0;
  long wakesAtStart = 0;
  double cpuStart = 0;
  long long pixelsAtStart = 0;
  timer->SetOnTimer([&](platform::TObject*) {
    // Counted from the first tick, so that start-up is not in the figures.
    if (ticks++ == 0) {
      start = driver.Now();
      end = start + static_cast<platform::Micros>(seconds * 1e6);
      wakesAtStart = driver.Wakes();
      cpuStart = bench::CpuSeconds();
      pixelsAtStart = driver.PixelsPresented();
      std::printf("measuring\n");
      std::fflush(stdout);
    }
    if (x >= pixels.Width()) x -= pixels.Width();
    if (y >= pixels.Height()) y -= pixels.Height();
    canvas.MoveTo(x, y);
    x += step();
    y += step();
    canvas.LineTo(x, y);
    if (driver.Now() >= end) application.Terminate();
  });
  application.Run();

  const double elapsed = static_cast<double>(driver.Now() - start) / 1e6;
  const double cpu = bench::CpuSeconds() - cpuStart;
  std::printf("trelvo: ticks/s %.1f  wake-ups/s %.1f  cpu %% %.2f  presented MB/s %.2f\n",
              static_cast<double>(ticks - 1) / elapsed,
              static_cast<double>(driver.Wakes() - wakesAtStart) / elapsed, cpu / elapsed * 100,
              static_cast<double>(driver.PixelsPresented() - pixelsAtStart) * 4 / 1e6 / elapsed);
  std::fflush(stdout);
  driver.DestroyNativeWindow(window);
  return 0;
}
