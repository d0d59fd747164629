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
    PlaceOutputs(outputs, c.fractional);
    EXPECT_EQ(outputs[0]->placed, c.placed);
  }
}

// What xdg-output reports is the output's logical place, but where a compositor lays its
// outputs out in their pixels (mutter's layout without fractional scaling), which it shows by
// reporting an output of a whole scale above 1 at its mode's size.
TEST(WaylandScaleTest, AnOutputReportedInItsPixelsIsTakenAtItsScale) {
  struct Case {
    const char* what;
    TRect reported;
    int modeWidth, modeHeight, scale;
    TRect logical;
  };
  const Case cases[] = {
      {"at scale 1", {0, 0, 1024, 768}, 1024, 768, 1, {0, 0, 1024, 768}},
      {"logical at scale 2", {0, 0, 1024, 768}, 2048, 1536, 2, {0, 0, 1024, 768}},
      {"in pixels at scale 2", {0, 0, 2048, 1536}, 2048, 1536, 2, {0, 0, 1024, 768}},
      {"in pixels, second of two", {2048, 0, 4096, 1536}, 2048, 1536, 2, {1024, 0, 2048, 768}},
      {"in pixels, turned", {0, 0, 1536, 2048}, 2048, 1536, 2, {0, 0, 768, 1024}},
      {"fractional, rounded up", {0, 0, 1365, 1024}, 2048, 1536, 2, {0, 0, 1365, 1024}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LogicalBounds(c.reported, c.modeWidth, c.modeHeight, c.scale), c.logical);
  }
}

// Each output in its own pixels, in the layout's order: side by side they stay edge to edge
// whatever their scales, and none overlaps another.
TEST(WaylandScaleTest, EachOutputIsPlacedAtItsOwnScale) {
  struct Given {
    TRect logical;
    int modeWidth, modeHeight, scale;
  };
  struct Case {
    const char* what;
    std::vector<Given> outputs;
    bool fractional;
    std::vector<TRect> placed;
  };
  const Case cases[] = {
      {"a plain output left of one at scale 2",
       {{{0, 0, 1024, 768}, 1024, 768, 1}, {{1024, 0, 1536, 384}, 1024, 768, 2}},
       true,
       {{0, 0, 1024, 768}, {1024, 0, 2048, 768}}},
      {"the sharp one on the left",
       {{{512, 0, 1536, 768}, 1024, 768, 1}, {{0, 0, 512, 384}, 1024, 768, 2}},
       true,
       {{1024, 0, 2048, 768}, {0, 0, 1024, 768}}},
      {"1.5 beside a plain one",
       {{{0, 0, 1024, 768}, 1024, 768, 1}, {{1024, 0, 1707, 512}, 1024, 768, 2}},
       true,
       {{0, 0, 1024, 768}, {1024, 0, 2048, 768}}},
      {"1.5 without a viewporter: the whole scale above it",
       {{{0, 0, 1024, 768}, 1024, 768, 1}, {{1024, 0, 1707, 512}, 1024, 768, 2}},
       false,
       {{0, 0, 1024, 768}, {1024, 0, 2390, 1024}}},
      // The lower one keeps its place under the upper one, in the upper one's pixels.
      {"a sharp one below and right of a plain one's left edge",
       {{{0, 0, 1920, 1080}, 1920, 1080, 1}, {{480, 1080, 1440, 1620}, 1920, 1080, 2}},
       true,
       {{0, 0, 1920, 1080}, {480, 1080, 2400, 2160}}},
      {"corner to corner",
       {{{0, 0, 1024, 768}, 2048, 1536, 2}, {{1024, 768, 2048, 1536}, 1024, 768, 1}},
       true,
       {{0, 0, 2048, 1536}, {2048, 1536, 3072, 2304}}},
      {"a gap between them, at the sharpest scale",
       {{{0, 0, 100, 100}, 200, 200, 2}, {{110, 0, 210, 100}, 100, 100, 1}},
       true,
       {{0, 0, 200, 200}, {220, 0, 320, 100}}},
      {"three in a row, the middle one sharp",
       {{{0, 0, 800, 600}, 800, 600, 1},
        {{800, 0, 1200, 300}, 800, 600, 2},
        {{1200, 0, 2000, 600}, 800, 600, 1}},
       true,
       {{0, 0, 800, 600}, {800, 0, 1600, 600}, {1600, 0, 2400, 600}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::unique_ptr<Output>> outputs;
    for (const Given& d : c.outputs)
      outputs.push_back(Described(d.logical, d.modeWidth, d.modeHeight, d.scale));
    PlaceOutputs(outputs, c.fractional);
    for (std::size_t i = 0; i < outputs.size(); ++i)
      EXPECT_EQ(outputs[i]->placed, c.placed[i]) << "output " << i + 1;
  }
}

TEST(WaylandScaleTest, AnOutputNotDescribedWholeIsNotPlacedNorCounted) {
  std::vector<std::unique_ptr<Output>> outputs;
  outputs.push_back(Described({0, 0, 1024, 768}, 1024, 768, 1));
  outputs.push_back(Described({0, 768, 4000, 3000}, 8000, 6000, 2));
  outputs.back()->ready = false;
  PlaceOutputs(outputs, true);
  EXPECT_EQ(outputs[0]->placed, (TRect{0, 0, 1024, 768}));
  EXPECT_TRUE(outputs[1]->placed.IsEmpty());
  EXPECT_EQ(LayoutScale(outputs, true), 120);
}

}  // namespace
}  // namespace platform::wayland
