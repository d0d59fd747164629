#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/allocation_counter.h"
#include "platform/drivers/x11/x11_driver.h"
#include "platform/graphics/pixel_buffer.h"

namespace {

struct IgnoreEvents final : platform::DriverEvents {
  void PostMessage(const platform::TMsg&) override {}
  void WindowActivated(platform::WindowId, bool) override {}
  void WindowResized(platform::WindowId, int, int) override {}
  void ApplicationDeactivated(platform::WindowId) override {}
  void ScreenChanged() override {}
  void WindowHiddenByOther(platform::WindowId) override {}
  void WindowDestroyedByOther(platform::WindowId) override {}
};

// The driver on DISPLAY; nothing, with the benchmark skipped, without a server.
std::unique_ptr<platform::Driver> OpenOrSkip(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("DISPLAY is not set");
    return nullptr;
  }
  std::string error;
  std::unique_ptr<platform::Driver> driver = platform::OpenX11Driver(error);
  if (!driver) state.SkipWithError(error.c_str());
  return driver;
}

// A shown window over the whole screen, drawing from `pixels` (sized here).
platform::WindowId ShowFullScreen(platform::Driver& driver, platform::PixelBuffer& pixels) {
  const platform::TRect screen = driver.ScreenRect();
  pixels.Reset(screen.Width(), screen.Height(), 0);
  platform::WindowStyle style;
  style.bounds = screen;
  const platform::WindowId window = driver.CreateNativeWindow(style, pixels);
  driver.SetWindowVisible(window, true);
  return window;
}

// Presenting a square region of a full-screen window, then pumping once so the requests reach
// the server, as the loop does after every tick. Needs DISPLAY; skipped without a server.
void BM_X11Present(benchmark::State& state) {
  platform::PixelBuffer pixels;
  std::unique_ptr<platform::Driver> driver = OpenOrSkip(state);
  if (!driver) return;
  const platform::TRect screen = driver->ScreenRect();
  const platform::WindowId window = ShowFullScreen(*driver, pixels);
  IgnoreEvents events;

  const int side = static_cast<int>(state.range(0));
  const platform::TRect region{0, 0, std::min(side, screen.Width()),
                               std::min(side, screen.Height())};
  // The first presents set up what the window keeps (images, shared memory).
  for (int i = 0; i < 3; ++i) {
    driver->Present(window, region);
    driver->Pump(driver->Now(), events);
  }
  std::uint32_t colour = 0;
  const std::int64_t before = bench::AllocationCount();
  for (auto _ : state) {
    pixels.Row(0)[0] = ++colour;
    driver->Present(window, region);
    driver->Pump(driver->Now(), events);
  }
  const std::int64_t after = bench::AllocationCount();
  state.counters["allocs_per_present"] =
      static_cast<double>(after - before) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(region.Width()) *
                          region.Height() * 4);
  driver->DestroyNativeWindow(window);
}
BENCHMARK(BM_X11Present)->Arg(1)->Arg(64)->Arg(255)->Arg(256)->Arg(4096);

// A present as the saver makes one at speed 10: sixteen short segments' rectangles, here spread
// over the screen so that none merge, sent as one request each.
void BM_X11PresentScattered(benchmark::State& state) {
  platform::PixelBuffer pixels;
  std::unique_ptr<platform::Driver> driver = OpenOrSkip(state);
  if (!driver) return;
  const platform::TRect screen = driver->ScreenRect();
  const platform::WindowId window = ShowFullScreen(*driver, pixels);
  IgnoreEvents events;
  platform::DirtyRegion region;
  for (int i = 0; i < platform::DirtyRegion::kCapacity; ++i) {
    const int x = (i % 4) * screen.Width() / 4;
    const int y = (i / 4) * screen.Height() / 4;
    region.Add(platform::TRect{x, y, x + 24, y + 24});
  }
  for (int i = 0; i < 3; ++i) {
    driver->Present(window, region);
    driver->Pump(driver->Now(), events);
  }
  const std::int64_t before = bench::AllocationCount();
  for (auto _ : state) {
    driver->Present(window, region);
    driver->Pump(driver->Now(), events);
  }
  const std::int64_t after = bench::AllocationCount();
  state.counters["allocs_per_present"] =
      static_cast<double>(after - before) / static_cast<double>(state.iterations());
  state.counters["rects"] = region.Count();
  driver->DestroyNativeWindow(window);
}
BENCHMARK(BM_X11PresentScattered);

}  // namespace
