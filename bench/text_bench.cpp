#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/allocation_counter.h"
#include "platform/drivers/headless/headless_driver.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/pixel_buffer.h"

namespace {

// A control's caption drawn again, as a repaint does: the font and its glyphs are cached, so a
// draw is layout and blending only, and allocates nothing.
void BM_TextOutCached(benchmark::State& state) {
  platform::HeadlessDriver driver;
  platform::PixelBuffer pixels;
  pixels.Reset(120, 30, 0x00C0C0C0);
  platform::TCanvas canvas{pixels, &driver.Text()};
  canvas.TextOut(4, 4, "Preview");  // loads the face and renders the glyphs

  const std::int64_t before = bench::AllocationCount();
  for (auto _ : state) {
    canvas.TextOut(4, 4, "Preview");
    benchmark::DoNotOptimize(pixels.Dirty());
  }
  const std::int64_t after = bench::AllocationCount();
  state.counters["allocs_per_draw"] =
      static_cast<double>(after - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TextOutCached);

}  // namespace
