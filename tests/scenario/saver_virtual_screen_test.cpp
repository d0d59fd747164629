// The saver on a virtual screen whose top-left is not (0, 0), as a monitor left of or above the
// main one makes it: mouse messages come in the window's client coordinates, the cursor at show
// in the screen's, and the five pixels are counted in one of the two.

#include <gtest/gtest.h>

#include "platform/controls/application.h"
#include "saver/scrn.h"
#include "tests/support/program_run.h"

namespace {

using platform::HeadlessDriver;
using platform::TRect;
using test::Ms;

TEST(SaverOnAVirtualScreen, CountsTheFivePixelsFromWhereThePointerWasWhateverTheScreensOrigin) {
  struct Case {
    const char* layout;
    TRect screen;
  };
  const Case cases[] = {
      {"one monitor", TRect{0, 0, 1024, 768}},
      {"a monitor left of the main one", TRect{-1280, 0, 1024, 768}},
      {"a monitor above the main one", TRect{0, -1024, 1024, 768}},
      {"a monitor left of it and one above", TRect{-1920, -1080, 1024, 768}},
  };
  for (const Case& c : cases) {
    for (bool known : {true, false}) {
      SCOPED_TRACE(std::string(c.layout) + (known ? "" : ", the pointer not known at show"));
      HeadlessDriver driver;
      driver.SetScreenRect(c.screen);
      // The pointer rests on the main monitor; where the system cannot tell, it tells an old
      // place, and the first move is the reference.
      driver.PlaceCursor(known ? 100 : 700, known ? 100 : 500);
      driver.SetCursorPosKnown(known);
      TRect bounds;
      driver.At(Ms(50), [&] { bounds = driver.FindWindow(Scrn::ScrnFrm->Handle())->style.bounds; });
      driver.MoveMouse(Ms(100), 100, 100);  // as the system sends when a window comes under it
      driver.MoveMouse(Ms(200), 105, 95);   // within five pixels
      driver.MoveMouse(Ms(300), 106, 100);  // six
      // A step a millisecond after each move runs only while the saver is still up.
      std::vector<int> upAfter;
      for (int ms : {100, 200, 300})
        driver.At(Ms(ms + 1), [&upAfter, ms] { upAfter.push_back(ms); });
      EXPECT_EQ(test::RunTrelvo(driver, {"/S"}), 0);
      EXPECT_EQ(bounds, c.screen) << "the saver covers the whole virtual screen";
      EXPECT_EQ(upAfter, (std::vector<int>{100, 200})) << "only the move of six pixels ends it";
      EXPECT_FALSE(driver.HitTimeLimit());
    }
  }
}

}  // namespace
