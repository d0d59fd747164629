/*
 * Runs LineWalk against a fake surface and a scripted random source, and checks what a tick asks
 * of each, in which order, and where it leaves the walk. A tick reseeds, draws an x step and a y
 * step, draws a palette index for each edge it passes, then sets the pen and draws one line. Both
 * fakes append to a shared log, which the tests that compare it over several ticks clear in
 * between. Of the last two tests, one uses a time-seeded random source and the other a real canvas
 * over a pixel buffer.
 */
#include "saver/line_walk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/runtime/random.h"
#include "saver/canvas_surface.h"

namespace Scrn {
namespace {

using platform::TColor;

// Zero-padded to eight digits, so log entries compare as plain text. A 32-bit value needs nine
// bytes with its terminator, which fits in the 16.
std::string Hex(TColor color) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(color));
  return text;
}

// The surface and the random source write to one log, so the order across both is checked.
using Log = std::vector<std::string>;

class RecordingSurface final : public DrawingSurface {
 public:
  explicit RecordingSurface(Log& log) : log_(log) {}

  // The size is public and mutable so that a test can resize the surface between two ticks.
  int width = 640;
  int height = 480;

  int ClientWidth() const override { return width; }
  int ClientHeight() const override { return height; }
  void MoveTo(int x, int y) override {
    log_.push_back("MoveTo " + std::to_string(x) + "," + std::to_string(y));
  }
  void LineTo(int x, int y) override {
    log_.push_back("LineTo " + std::to_string(x) + "," + std::to_string(y));
  }
  void SetPenColor(TColor color) override { log_.push_back("Pen " + Hex(color)); }

 private:
  // Held by reference, so the log has to outlive the surface.
  Log& log_;
};

class ScriptedRandom final : public platform::RandomSource {
 public:
  explicit ScriptedRandom(Log& log) : log_(log) {}

  // Handed out front first, whatever range the caller asks for; a script has to keep its values
  // inside that range itself.
  std::deque<int> draws;
  int randomizeCalls = 0;

  void Randomize() override {
    ++randomizeCalls;
    log_.push_back("Randomize");
  }
  int Random(int n) override {
    // Logged before the script is consulted, so a draw too many also shows up in the log
    // comparison.
    log_.push_back("Random " + std::to_string(n));
    if (draws.empty()) {
      // A non-fatal failure: the test is marked failed, but the tick still gets a number and runs
      // to its end.
      ADD_FAILURE() << "unscripted draw";
      return 0;
    }
    const int draw = draws.front();
    draws.pop_front();
    return draw;
  }

 private:
  Log& log_;
};

class LineWalkTest : public ::testing::Test {
 protected:
  // Each test body starts from the initialised state: point 0,0 and the initial line colour.
  LineWalkTest() { walk.Initialise(); }

  // Has to stay ahead of the surface and the random source: members are constructed in declaration
  // order, and both bind a reference to it.
  Log log;
  RecordingSurface surface{log};
  ScriptedRandom random{log};
  LineWalk walk;
};

TEST_F(LineWalkTest, InitialiseResetsPointAndColour) {
  // The fixture has initialised the walk once already, so all three fields first get values that
  // differ from the expected ones. Otherwise an Initialise that does nothing would pass.
  walk.CurX = 12;
  walk.CurY = -7;
  walk.LineColor = 0x00FF00FF;
  walk.Initialise();
  EXPECT_EQ(walk.CurX, 0);
  EXPECT_EQ(walk.CurY, 0);
  // Red is the low byte: 0x9D is red 157, 0x7E is green 126, and blue is 0.
  EXPECT_EQ(walk.LineColor, 0x00007E9Du);
}

// One tick as data: the walk's state and the surface size before it, the scripted draws, then the
// exact log and the state after it.
struct TickCase {
  // Also becomes the test's name through the generator at the end of the table, so it has to be
  // unique and made of characters valid in a test name.
  const char* name;
  std::int16_t curX, curY;
  TColor lineColor;
  int width, height;
  // In the order they are used: x step, y step, then one palette index per edge passed. A case
  // without a wrap therefore has two entries, and one that passes both edges has four.
  std::vector<int> draws;
  Log expected;
  // A position past an edge ends as 0, not as the remainder: 600 + 21 = 621 on a width of 620
  // gives x = 0, while exactly 620 stays.
  std::int16_t endX, endY;
  TColor endColor;
};

// Test listings show the case by its name rather than its bytes.
void PrintTo(const TickCase& c, std::ostream* out) {
  *out << c.name;
}

class LineWalkTickTest : public LineWalkTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(LineWalkTickTest, OneTick) {
  const TickCase& c = GetParam();
  walk.CurX = c.curX;
  walk.CurY = c.curY;
  walk.LineColor = c.lineColor;
  surface.width = c.width;
  surface.height = c.height;
  random.draws.assign(c.draws.begin(), c.draws.end());

  walk.Tick(surface, random);

  EXPECT_EQ(log, c.expected);
  // Catches a tick that draws fewer numbers than scripted; one that draws more fails inside
  // ScriptedRandom.
  EXPECT_TRUE(random.draws.empty()) << "draws left over";
  EXPECT_EQ(walk.CurX, c.endX);
  EXPECT_EQ(walk.CurY, c.endY);
  // Compared as text so that a failure prints the colours in hexadecimal.
  EXPECT_EQ(Hex(walk.LineColor), Hex(c.endColor));
  EXPECT_EQ(walk.MaxX, c.width);
  EXPECT_EQ(walk.MaxY, c.height);
}

// The pen colour is the old colour, or the palette colour if an edge was passed, plus 50 (0x32)
// added to the whole number rather than to red alone. Palette entry 3 gives 0x000000FF + 0x32 =
// 0x00000131, where red overflows into green. In the same way 0x0000FFF0 becomes 0x00010022, and
// 0xFFFFFFF0 drops the carry out of bit 31 and becomes 0x00000022.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineWalkTickTest,
    ::testing::Values(
        // red 157 + 50 = 207, green 126, blue 0
        TickCase{"FirstStepInInitialColourPlusDrift",
                 0,
                 0,
                 kInitialLineColor,
                 640,
                 480,
                 {17, 23},
                 {"Randomize", "Random 40", "Random 40", "Pen 00007ECF", "LineTo 17,23"},
                 17,
                 23,
                 0x00007ECF},
        TickCase{"LandingOnTheWidthDoesNotWrap",
                 600,
                 10,
                 0x00000000,
                 620,
                 480,
                 {20, 5},
                 {"Randomize", "Random 40", "Random 40", "Pen 00000032", "LineTo 620,15"},
                 620,
                 15,
                 0x00000032},
        TickCase{"PassingTheWidthWrapsToTheLeftEdgeWithRedPlusCarry",
                 600,
                 10,
                 0x00000000,
                 620,
                 480,
                 {21, 5, 3},
                 {"Randomize", "Random 40", "Random 40", "Random 11", "MoveTo 0,15", "Pen 00000131",
                  "LineTo 0,15"},
                 0,
                 15,
                 0x00000131},
        TickCase{"LandingOnTheHeightDoesNotWrap",
                 100,
                 460,
                 0x00000000,
                 640,
                 480,
                 {0, 20},
                 {"Randomize", "Random 40", "Random 40", "Pen 00000032", "LineTo 100,480"},
                 100,
                 480,
                 0x00000032},
        TickCase{"PassingTheHeightWrapsToTheTopEdge",
                 100,
                 460,
                 0x00000000,
                 640,
                 480,
                 {1, 21, 4},
                 {"Randomize", "Random 40", "Random 40", "Random 11", "MoveTo 101,0",
                  "Pen 00FF0032", "LineTo 101,0"},
                 101,
                 0,
                 0x00FF0032},
        // The x wrap moves to the y not yet wrapped; the second colour wins.
        TickCase{"PassingBothEdgesEndsAtTheOriginWithTheSecondColour",
                 630,
                 470,
                 0x00000000,
                 640,
                 480,
                 {39, 39, 2, 9},
                 {"Randomize", "Random 40", "Random 40", "Random 11", "MoveTo 0,509", "Random 11",
                  "MoveTo 0,0", "Pen 000000B2", "LineTo 0,0"},
                 0,
                 0,
                 0x000000B2},
        TickCase{"LastPaletteEntry",
                 700,
                 0,
                 0x00000000,
                 640,
                 480,
                 {0, 0, 10},
                 {"Randomize", "Random 40", "Random 40", "Random 11", "MoveTo 0,0", "Pen 000080B2",
                  "LineTo 0,0"},
                 0,
                 0,
                 0x000080B2},
        TickCase{"DriftCarriesThroughGreenIntoBlue",
                 0,
                 0,
                 0x0000FFF0,
                 640,
                 480,
                 {1, 1},
                 {"Randomize", "Random 40", "Random 40", "Pen 00010022", "LineTo 1,1"},
                 1,
                 1,
                 0x00010022},
        TickCase{"DriftIsAWhole32BitAddition",
                 0,
                 0,
                 0xFFFFFFF0,
                 640,
                 480,
                 {1, 1},
                 {"Randomize", "Random 40", "Random 40", "Pen 00000022", "LineTo 1,1"},
                 1,
                 1,
                 0x00000022},
        // 32760 + 20 wraps to -32756 in 16 bits, which is not past the width.
        TickCase{"CoordinatesWrapAs16BitValues",
                 32760,
                 5,
                 0x00000000,
                 640,
                 480,
                 {20, 0},
                 {"Randomize", "Random 40", "Random 40", "Pen 00000032", "LineTo -32756,5"},
                 -32756,
                 5,
                 0x00000032}),
    [](const ::testing::TestParamInfo<TickCase>& info) { return std::string(info.param.name); });

TEST_F(LineWalkTest, SizeIsReadEveryTickSoAResizeTakesEffectAtTheNextOne) {
  walk.CurX = 600;
  random.draws = {30, 0};
  walk.Tick(surface, random);
  EXPECT_EQ(walk.CurX, 630);  // inside 640

  surface.width = 620;
  // Both steps are 0, so it is the new width alone that makes the walk wrap: 630 is past 620. The
  // third draw picks palette entry 6, 0x00008000, which becomes 0x00008032 with the 50 added.
  random.draws = {0, 0, 6};
  log.clear();
  walk.Tick(surface, random);
  EXPECT_EQ(walk.MaxX, 620);
  EXPECT_EQ(log, (Log{"Randomize", "Random 40", "Random 40", "Random 11", "MoveTo 0,0",
                      "Pen 00008032", "LineTo 0,0"}));
}

TEST_F(LineWalkTest, EveryTickReseedsBeforeItsDraws) {
  for (int tick = 1; tick <= 3; ++tick) {
    random.draws = {1, 2};
    // Without this, the front of the log would still be the first tick's Randomize, and the check
    // below would pass for later ticks that never reseed.
    log.clear();
    walk.Tick(surface, random);
    EXPECT_EQ(random.randomizeCalls, tick);
    // Has to be fatal, because front() on an empty vector is undefined.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "Randomize");
  }
}

// The clock is fixed, so reseeding at each tick restarts the same number sequence and the walk
// repeats its first step. With draws below 40, three steps reach at most 117, well inside 1920 by
// 1080, so no wrap disturbs the multiplication.
TEST(LineWalkTimeTest, TicksAtTheSameTimeOfDayTakeTheSameSteps) {
  Log log;
  RecordingSurface surface{log};
  surface.width = 1920;
  surface.height = 1080;
  platform::TimeSeededRandom random([] { return 36'000'000u; });  // 10:00:00.00
  LineWalk walk;
  walk.Initialise();

  walk.Tick(surface, random);
  const int stepX = walk.CurX;
  const int stepY = walk.CurY;
  walk.Tick(surface, random);
  walk.Tick(surface, random);
  EXPECT_EQ(walk.CurX, 3 * stepX);
  EXPECT_EQ(walk.CurY, 3 * stepY);
  EXPECT_GT(stepX + stepY, 0) << "a fixed time that happens to give no step proves little";
}

// With the real canvas: the segment is on the pixels, its end pixel is not, and a tick that
// wraps both ways paints nothing.
TEST(LineWalkCanvasTest, DrawsThroughTheCanvas) {
  platform::PixelBuffer pixels;
  pixels.Reset(64, 48, 0);
  platform::TCanvas canvas{pixels};
  CanvasSurface surface{canvas, pixels};
  Log log;
  ScriptedRandom random{log};
  LineWalk walk;
  walk.Initialise();

  // The line runs from 0,0 to 5,5, so it paints the diagonal pixels 0 to 4 and leaves 5,5 in the
  // background colour.
  random.draws = {5, 5};
  walk.Tick(surface, random);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(pixels.PixelAt(i, i), 0x00007ECFu) << i;
  EXPECT_EQ(pixels.PixelAt(5, 5), 0u);
  EXPECT_EQ(canvas.PenPos(), (platform::TPoint{5, 5}));

  walk.CurX = 60;
  walk.CurY = 40;
  // Placing the walk by hand does not move the canvas pen. The two are brought together here,
  // because a tick without a wrap issues no MoveTo and draws from wherever the pen stands.
  canvas.MoveTo(60, 40);
  // Drops the region marked by the first tick, so that anything dirty afterwards comes from the
  // second.
  pixels.TakeDirty();
  // 60 + 39 = 99 is past 64 and 40 + 39 = 79 is past 48. The pen ends at 0,0 before the line to
  // 0,0, which has no length and so touches no pixel.
  random.draws = {39, 39, 0, 1};
  walk.Tick(surface, random);
  EXPECT_TRUE(pixels.Dirty().IsEmpty());
  EXPECT_EQ(canvas.PenPos(), (platform::TPoint{0, 0}));
  EXPECT_EQ(canvas.Pen().Color(), 0x00808032u);  // teal + 50
  EXPECT_EQ(walk.MaxX, 64);
  EXPECT_EQ(walk.MaxY, 48);
}

}  // namespace
}  // namespace Scrn
