#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/allocation_counter.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/posix/clock.h"
#include "platform/runtime/random.h"
#include "saver/canvas_surface.h"
#include "saver/line_walk.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A tick as the program runs it: the walk reseeds from the time of day through the same clock
// the X11 driver gives the program.
void BM_LineWalkTick(benchmark::State& state) {
  platform::PixelBuffer pixels;
  pixels.Reset(kWidth, kHeight, 0);
  platform::TCanvas canvas{pixels};
  Scrn::CanvasSurface surface{canvas, pixels};
  platform::Clock clock;
  platform::TimeSeededRandom random{[&clock] { return clock.TimeOfDayMs(); }};
  Scrn::LineWalk walk;
  walk.Initialise();

  const std::int64_t before = bench::AllocationCount();
  for (auto _ : state) {
    walk.Tick(surface, random);
    benchmark::DoNotOptimize(pixels.Dirty());
  }
  const std::int64_t after = bench::AllocationCount();
  state.counters["allocs_per_tick"] =
      static_cast<double>(after - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LineWalkTick);

// One segment of the given length across the middle of the screen, at the walk's slope range.
void BM_LineTo(benchmark::State& state) {
  const int length = static_cast<int>(state.range(0));
  platform::PixelBuffer pixels;
  pixels.Reset(kWidth, kHeight, 0);
  platform::TCanvas canvas{pixels};
  canvas.Pen().SetColor(0x00007ECF);
  for (auto _ : state) {
    canvas.MoveTo(100, 100);
    canvas.LineTo(100 + length, 100 + length / 3);
    benchmark::DoNotOptimize(pixels.Dirty());
  }
  state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(BM_LineTo)->Arg(40)->Arg(1000);

// A long line almost entirely off the buffer: clipping must keep it as cheap as its visible part.
void BM_LineToMostlyOutside(benchmark::State& state) {
  platform::PixelBuffer pixels;
  pixels.Reset(kWidth, kHeight, 0);
  platform::TCanvas canvas{pixels};
  for (auto _ : state) {
    canvas.MoveTo(-32768, -32000);
    canvas.LineTo(32767, 540);
    benchmark::DoNotOptimize(pixels.Dirty());
  }
}
BENCHMARK(BM_LineToMostlyOutside);

}  // namespace
