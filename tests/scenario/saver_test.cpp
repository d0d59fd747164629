#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "saver/scrn.h"
#include "tests/support/program_run.h"

namespace {

using platform::HeadlessDriver;
using test::Ms;

int LitPixels(const platform::PixelBuffer& pixels) {
  int lit = 0;
  for (int y = 0; y < pixels.Height(); ++y)
    for (int x = 0; x < pixels.Width(); ++x)
      lit += pixels.PixelAt(x, y) != 0;
  return lit;
}

TEST(Saver, DrawsOnTheFullScreenUntilTheMouseMovesMoreThanFivePixels) {
  HeadlessDriver driver(640, 480);
  driver.PlaceCursor(50, 50);
  int litEarly = 0;
  platform::TRect bounds;
  driver.At(Ms(100), [&] {
    litEarly = LitPixels(Scrn::ScrnFrm->Pixels());
    bounds = driver.FindWindow(Scrn::ScrnFrm->Handle())->style.bounds;
  });
  driver.MoveMouse(Ms(200), 55, 45);  // jitter: keeps running
  platform::Micros endedAt = 0;
  driver.MoveMouse(Ms(300), 56, 50);
  driver.At(Ms(300), [&] { endedAt = driver.Now(); });
  bool terminatedAfterMove = false;
  driver.At(Ms(301), [&] { terminatedAfterMove = platform::Application->Terminated(); });
  EXPECT_EQ(test::RunTrelvo(driver, {"/S"}), 0);
  EXPECT_EQ(bounds, (platform::TRect{0, 0, 640, 480}));
  EXPECT_GT(litEarly, 100);  // about a hundred 1 ms ticks have drawn
  EXPECT_EQ(endedAt, Ms(300));
  EXPECT_FALSE(terminatedAfterMove);  // the script step at 301 ms never ran: the run was over
  EXPECT_FALSE(driver.HitTimeLimit());
  EXPECT_TRUE(driver.CursorVisible());
}

}  // namespace
