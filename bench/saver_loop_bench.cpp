#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"
#include "platform/controls/application.h"
#include "platform/description/loader.h"
#include "platform/drivers/headless/headless_driver.h"
#include "platform/runtime/resources.h"
#include "resources/embedded.h"
#include "saver/scrn.h"
#include "settings/cfg.h"

namespace {

// The whole path of a saver tick through the message loop on the headless driver: the timer
// comes due, the hook sees it, the tick draws on a 1920 x 1080 window, the loop presents and
// waits. Each iteration is one HandleMessage: at speed 10 about sixteen ticks, then one wait.
void BM_SaverLoopIteration(benchmark::State& state) {
  platform::HeadlessDriver driver(1920, 1080);
  driver.SetTimeLimit(platform::kForever);
  platform::RegisterResources(trelvo::resources::All());
  platform::SetDescriptionLoader(&platform::description::LoadDescription);
  {
    platform::TApplication app(driver);
    app.CreateForm(Scrn::ScrnFrm);
    app.CreateForm(Cfg::CfgFrm);
    Scrn::ScrnFrm->Show();
    for (int warmUp = 0; warmUp < 1000; ++warmUp)
      app.HandleMessage();

    const std::int64_t before = bench::AllocationCount();
    for (auto _ : state)
      app.HandleMessage();
    const std::int64_t after = bench::AllocationCount();
    state.counters["allocs_per_iteration"] =
        static_cast<double>(after - before) / static_cast<double>(state.iterations());
    state.counters["virtual_ms"] = static_cast<double>(driver.Now()) / 1000;
  }
}
BENCHMARK(BM_SaverLoopIteration);

}  // namespace
