// Where the Wayland driver puts each output in the program's pixels, whole and fractional
// scales alike.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/drivers/wayland/wayland_scale.h"

namespace platform::wayland {
namespace {

// An output as the compositor describes it: its logical place, its mode, its whole scale.
std::unique_ptr<Output> Described(TRect logical, int modeWidth, int modeHeight, int scale,
                                  int preferred = 0) {
  auto output = std::make_unique<Output>();
  output->bounds = logical;
  output->modeWidth = modeWidth;
  output->modeHeight = modeHeight;
  output->scale = scale;
  output->preferredScale = preferred;
  output->ready = true;
  return output;
}

TEST(WaylandScaleTest, OneOutputIsPlacedInItsOwnPixels) {
  struct Case {
    const char* what;
    TRect logical;
    int modeWidth, modeHeight, scale, preferred;
    bool fractional;
    int own;
    TRect placed;
  };
  const Case cases[] = {
      {"unscaled", {0, 0, 1024, 768}, 1024, 768, 1, 0, true, 120, {0, 0, 1024, 768}},
      {"whole scale 2", {0, 0, 1024, 768}, 2048, 1536, 2, 0, true, 240, {0, 0, 2048, 1536}},
      // 1024 / 1.5 is 682.7, which the compositor rounds: the mode still gives 1.5, and the
      // buffer its width exactly, not 683 * 1.5 rounded.
      {"1.5 told by mode and logical size",
       {0, 0, 683, 512},
       1024,
       768,
       2,
       0,
       true,
       180,
       {0, 0, 1024, 768}},
      {"1.5 without a viewporter: the whole scale above it",
       {0, 0, 683, 512},
       1024,
       768,
       2,
       0,
       false,
       180,
       {0, 0, 1366, 1024}},
      {"the compositor's preferred scale wins over the mode",
       {0, 0, 800, 600},
       1200,
       900,
       2,
       240,
       true,
       240,
       {0, 0, 1600, 1200}},
      {"turned a quarter: the mode is not",
       {0, 0, 720, 1280},
       1920,
       1080,
       2,
       0,
       true,
       180,
       {0, 0, 1080, 1920}},
      {"placed away from the corner",
       {100, 50, 783, 562},
       1024,
       768,
       2,
       0,
       true,
       180,
       {150, 75, 1174, 843}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::unique_ptr<Output>> outputs;
    outputs.push_back(Described(c.logical, c.modeWidth, c.modeHeight, c.scale, c.preferred));
    EXPECT_EQ(OwnScale(*outputs[0]), c.own);
    EXPECT_EQ(PlacedAt(*outputs[0], LayoutScale(outputs, c.fractional)), c.placed);
  }
}

TEST(WaylandScaleTest, TheSharpestOutputSetsTheScaleOfTheWholeLayout) {
  std::vector<std::unique_ptr<Output>> outputs;
  outputs.push_back(Described({0, 0, 1024, 768}, 1024, 768, 1));
  outputs.push_back(Described({1024, 0, 2048, 768}, 1536, 1152, 2));
  outputs.push_back(Described({0, 768, 4000, 3000}, 8000, 6000, 2));
  outputs.back()->ready = false;  // not described whole yet: it counts for nothing
  ASSERT_EQ(LayoutScale(outputs, true), 180);
  // The plain one is drawn finer than it shows and scaled down by the compositor; the sharp one
  // gets its own pixels, edge to edge with it.
  EXPECT_EQ(PlacedAt(*outputs[0], 180), (TRect{0, 0, 1536, 1152}));
  EXPECT_EQ(PlacedAt(*outputs[1], 180), (TRect{1536, 0, 3072, 1152}));
  EXPECT_EQ(LayoutScale(outputs, false), 240);
}

}  // namespace
}  // namespace platform::wayland
