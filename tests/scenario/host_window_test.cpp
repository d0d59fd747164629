// Drawing in a window a host program hands over: the walk takes that window's size and follows
// it, the host keeps the input, and the run ends when the window goes.

#include <gtest/gtest.h>

#include "platform/base/exception.h"
#include "platform/controls/application.h"
#include "saver/scrn.h"
#include "tests/support/config_folder.h"
#include "tests/support/lit_pixels.h"
#include "tests/support/program_run.h"

namespace {

using platform::HeadlessDriver;
using test::Ms;

// The id under which the driver knows the host's window. The first test passes the same number to
// the program as the text 0x200001, so the two must change together.
constexpr std::uint64_t kHostWindow = 0x200001;

TEST(HostWindow, TheWalkTakesTheHostsWindowAndFollowsItsSize) {
  test::ConfigFolder config;
  HeadlessDriver driver(1024, 768);
  driver.AddHostWindow(kHostWindow, 300, 200);
  struct Seen {
    int width = 0, height = 0, lit = 0;
    std::int16_t maxX = 0, maxY = 0;
    bool exclusive = true;
  };
  Seen before;
  Seen after;
  // Makes a step that fills the given Seen when the driver reaches its time. The outer call runs
  // before the program starts, when there is no form to read yet, so the form and the walk are
  // touched in the inner lambda only.
  auto look = [&](Seen& seen) {
    return [&] {
      const platform::PixelBuffer& pixels = Scrn::ScrnFrm->Pixels();
      seen = {pixels.Width(),          pixels.Height(),
              test::LitPixels(pixels), Scrn::Walk.MaxX,
              Scrn::Walk.MaxY,         driver.FindWindow(Scrn::ScrnFrm->Handle())->style.exclusive};
    };
  };
  driver.At(Ms(100), look(before));
  // The host's input is the host's: neither ends the run.
  driver.MoveMouse(Ms(120), 900, 700);
  driver.PressKey(Ms(130), 'Q', 'q');
  driver.ResizeHostWindow(Ms(150), kHostWindow, 500, 400);
  driver.At(Ms(300), look(after));
  platform::Micros ended = 0;
  // The destruction and the step that notes the time share 400 ms. Had the mouse move or the key
  // ended the run earlier, the step would not have been reached and ended would still be 0.
  driver.DestroyHostWindow(Ms(400), kHostWindow);
  driver.At(Ms(400), [&] { ended = driver.Now(); });
  EXPECT_EQ(test::RunTrelvo(driver, {"-window-id", "0x200001"}), 0);
  EXPECT_FALSE(driver.HitTimeLimit());
  EXPECT_EQ(ended, Ms(400));
  EXPECT_EQ(before.width, 300);
  EXPECT_EQ(before.height, 200);
  EXPECT_EQ(before.maxX, 300);
  EXPECT_EQ(before.maxY, 200);
  EXPECT_GT(before.lit, 50);
  EXPECT_FALSE(before.exclusive) << "no grab in a host's window";
  EXPECT_EQ(after.width, 500);
  EXPECT_EQ(after.height, 400);
  EXPECT_EQ(after.maxX, 500) << "the walk took the new size at its next tick";
  EXPECT_EQ(after.maxY, 400);
  EXPECT_EQ(driver.WindowsCreated(), 1) << "no window of its own";
}

TEST(HostWindow, AWindowThatIsNotThereEndsTheRunWithItsReason) {
  test::ConfigFolder config;
  HeadlessDriver driver;
  try {
    test::RunTrelvo(driver, {"-window-id", "0x999"});
    ADD_FAILURE() << "ran without the window";
  } catch (const platform::Exception& error) {
    // The message gives the id in decimal: 0x999 is 9 * 256 + 9 * 16 + 9 = 2457.
    EXPECT_STREQ(error.what(), "no window 2457");
  }
  EXPECT_TRUE(driver.VisibleWindows().empty());
}

}  // namespace
