#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/controls/application.h"
#include "saver/scrn.h"
#include "tests/support/dismissal_moves.h"
#include "tests/support/lit_pixels.h"
#include "tests/support/program_run.h"
#include "tests/support/refused_allocations.h"

namespace {

using platform::HeadlessDriver;
using test::Ms;

// Whether the run still went on just after `time`: a step there runs only if nothing ended it.
std::shared_ptr<bool> GoingOnAfter(HeadlessDriver& driver, platform::Micros time) {
  auto going = std::make_shared<bool>(false);
  driver.At(time + 1, [going] { *going = true; });
  return going;
}

TEST(Saver, DrawsOnTheFullScreenAndGivesTheCursorBack) {
  HeadlessDriver driver(640, 480);
  int litEarly = 0;
  platform::TRect bounds;
  bool cursorHidden = false;
  driver.At(Ms(100), [&] {
    litEarly = test::LitPixels(Scrn::ScrnFrm->Pixels());
    bounds = driver.FindWindow(Scrn::ScrnFrm->Handle())->style.bounds;
    cursorHidden = !driver.CursorVisible();
  });
  driver.PressKey(Ms(300), 'A', 'a');
  EXPECT_EQ(test::RunTrelvo(driver, {"/S"}), 0);
  EXPECT_EQ(bounds, (platform::TRect{0, 0, 640, 480}));
  EXPECT_GT(litEarly, 100);  // about a hundred 1 ms ticks have drawn
  EXPECT_TRUE(cursorHidden);
  EXPECT_FALSE(driver.HitTimeLimit());
  EXPECT_TRUE(driver.CursorVisible());
}

// One input while the saver runs, the pointer resting where it was at show, and whether the
// saver ends there and then. Moves are measured from that place, not from the move before.
TEST(Saver, EndsOnAMoveOverTheDistanceAKeyDownOrAnotherApplicationOnly) {
  using test::kJustOver;
  using test::kJustWithin;
  constexpr int kX = 300;
  constexpr int kY = 200;
  using Give = std::function<void(HeadlessDriver&, platform::Micros)>;
  struct Case {
    const char* what;
    Give give;
    bool ends;
  };
  auto move = [](int x, int y) -> Give {
    return [x, y](HeadlessDriver& d, platform::Micros t) { d.MoveMouse(t, x, y); };
  };
  const Case cases[] = {
      {"nothing", [](HeadlessDriver&, platform::Micros) {}, false},
      {"a move onto the place it rests", move(kX, kY), false},
      {"a move just within, in x and in y", move(kX + kJustWithin, kY + kJustWithin), false},
      {"a move just within, back in x and in y", move(kX - kJustWithin, kY - kJustWithin), false},
      {"a move just over in x", move(kX + kJustOver, kY), true},
      {"a move just over back in x", move(kX - kJustOver, kY), true},
      {"a move just over in y", move(kX, kY + kJustOver), true},
      {"a move just over back in y", move(kX, kY - kJustOver), true},
      {"just within, then just over the place at show",
       [](HeadlessDriver& d, platform::Micros t) {
         d.MoveMouse(t - Ms(1), kX + kJustWithin, kY);
         d.MoveMouse(t, kX + kJustOver, kY);
       },
       true},
      {"a click where it rests", [](HeadlessDriver& d, platform::Micros t) { d.Click(t, kX, kY); },
       false},
      {"a key", [](HeadlessDriver& d, platform::Micros t) { d.PressKey(t, 'A', 'a'); }, true},
      {"a key going down alone",
       [](HeadlessDriver& d, platform::Micros t) { d.HoldKey(t, platform::vk::Shift); }, true},
      {"a key going up alone", [](HeadlessDriver& d, platform::Micros t) { d.ReleaseKey(t, 'A'); },
       false},
      {"a key with Alt held",
       [](HeadlessDriver& d, platform::Micros t) { d.PressKey(t, 'X', 0, /*alt=*/true); }, false},
      {"Alt itself going down",
       [](HeadlessDriver& d, platform::Micros t) { d.HoldKey(t, platform::vk::Menu); }, false},
      {"another application taking the focus",
       [](HeadlessDriver& d, platform::Micros t) { d.FocusOtherApplication(t); }, true},
      {"the screen changing size",
       [](HeadlessDriver& d, platform::Micros t) { d.ChangeScreenSize(t, 800, 600); }, false},
  };
  const platform::Micros at = Ms(100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessDriver driver(640, 480);
    driver.PlaceCursor(kX, kY);
    auto upBefore = GoingOnAfter(driver, at - 2);
    c.give(driver, at);
    auto upAfter = GoingOnAfter(driver, at);
    driver.At(Ms(200), [] { platform::Application->Terminate(); });
    EXPECT_EQ(test::RunTrelvo(driver, {"/S"}), 0);
    EXPECT_TRUE(*upBefore) << "it ended before the input";
    EXPECT_EQ(!*upAfter, c.ends);
    EXPECT_FALSE(driver.HitTimeLimit());
  }
}

}  // namespace

namespace {

using platform::TRect;
namespace wm = platform::wm;

// The saver's window at the moment of the step.
const HeadlessDriver::Window& SaverWindow(HeadlessDriver& driver) {
  // Call this from a step, while the form exists and has a window, because the result of
  // FindWindow is dereferenced unchecked.
  return *driver.FindWindow(Scrn::ScrnFrm->Handle());
}

TEST(Saver, WindowAppearsOnlyAtFullScreenSoJitterAtStartNeverEndsIt) {
  HeadlessDriver driver(800, 600);
  driver.PlaceCursor(400, 300);
  for (int i = 0; i < 100; ++i)  // a wobble of a pixel or two from the first moment on
    driver.MoveMouse(Ms(i) / 2, 400 + (i % 3), 300 + (i % 2));
  std::vector<std::uint32_t> moves;
  driver.At(0, [&] {
    auto rule = platform::Application->OnMessage();
    platform::Application->SetOnMessage([&moves, rule](platform::TMsg& msg, bool& handled) {
      if (msg.message == wm::MouseMove) moves.push_back(msg.lParam);
      rule(msg, handled);
    });
  });
  std::vector<TRect> appearances;
  driver.At(Ms(100), [&] { appearances = SaverWindow(driver).appearances; });
  auto upBeforeTheKey = GoingOnAfter(driver, Ms(99));
  driver.PressKey(Ms(100), 'A', 'a');
  auto upAfterTheKey = GoingOnAfter(driver, Ms(100));
  EXPECT_EQ(test::RunTrelvo(driver, {"/S"}), 0);
  EXPECT_EQ(appearances, (std::vector<TRect>{TRect{0, 0, 800, 600}}));
  EXPECT_EQ(moves.size(), 100u);
  for (std::uint32_t lParam : moves) {
    EXPECT_LE((lParam & 0xFFFF) - 400, 2u);
    EXPECT_LE((lParam >> 16) - 300, 1u);
  }
  EXPECT_TRUE(*upBeforeTheKey) << "the wobble ended it";
  EXPECT_FALSE(*upAfterTheKey) << "the key did not end it";
}

// Where the system cannot say at show where the pointer is, it tells an old place (here 50, 50
// while the pointer rests at 301, 300): the first move then sets the reference, and moves are
// measured from there. Where it can, that same first move is far from the place told, and ends it.
TEST(Saver, FirstMoveIsTheReferenceWhereThePointerWasNotKnownAtShow) {
  using test::kJustOver;
  using test::kJustWithin;
  struct Case {
    bool known;
    platform::Micros endsAt;
  };
  for (Case c : {Case{false, Ms(300)}, Case{true, Ms(100)}}) {
    SCOPED_TRACE(c.known);
    HeadlessDriver driver(640, 480);
    driver.SetCursorPosKnown(c.known);
    driver.PlaceCursor(50, 50);
    driver.MoveMouse(Ms(100), 301, 300);
    driver.MoveMouse(Ms(200), 301 + kJustWithin, 300 + kJustWithin);  // within, of the first
    driver.MoveMouse(Ms(300), 301 + kJustOver, 300);
    std::vector<std::pair<platform::Micros, std::shared_ptr<bool>>> goingOn;
    for (platform::Micros at : {Ms(100), Ms(200), Ms(300)})
      goingOn.emplace_back(at, GoingOnAfter(driver, at));
    EXPECT_EQ(test::RunTrelvo(driver, {"/S"}), 0);
    for (const auto& [at, going] : goingOn)
      EXPECT_EQ(*going, at < c.endsAt) << "after the move at " << at;
    EXPECT_FALSE(driver.HitTimeLimit());
  }
}

TEST(Saver, ScreenThatGrowsIsCoveredAndTheWalkUsesItsNewSize) {
  HeadlessDriver driver(640, 480);
  driver.ChangeScreenSize(Ms(100), 1280, 1024);
  TRect bounds;
  int pixelsWide = 0;
  // The window and its pixels must have the new size by the end of the same instant. The walk is
  // looked at 50 ms later, which leaves it time for a tick.
  driver.At(Ms(100), [&] {
    bounds = SaverWindow(driver).style.bounds;
    pixelsWide = Scrn::ScrnFrm->Pixels().Width();
  });
  std::int16_t maxX = 0;
  std::int16_t maxY = 0;
  driver.At(Ms(150), [&] {
    maxX = Scrn::Walk.MaxX;
    maxY = Scrn::Walk.MaxY;
  });
  driver.PressKey(Ms(150), 'A', 'a');
  EXPECT_EQ(test::RunTrelvo(driver, {"/S"}), 0);
  EXPECT_EQ(bounds, (TRect{0, 0, 1280, 1024}));
  EXPECT_EQ(pixelsWide, 1280);
  EXPECT_EQ(maxX, 1280);
  EXPECT_EQ(maxY, 1024);
}

TEST(Saver, WindowHiddenByAnotherClientComesBackAndStillEndsOnInput) {
  HeadlessDriver driver;
  driver.HideTopmostByOther(Ms(100));
  bool visibleAgain = false;
  driver.At(Ms(101), [&] {
    // Being marked visible is not enough: the window must also stand last in the driver's list.
    // The list is checked for emptiness first because back() needs an element.
    const auto& shown = driver.VisibleWindows();
    visibleAgain =
        SaverWindow(driver).visible && !shown.empty() && shown.back() == Scrn::ScrnFrm->Handle();
  });
  platform::Micros endedAt = 0;
  driver.PressKey(Ms(200), 'A', 'a');
  driver.At(Ms(200), [&] { endedAt = driver.Now(); });
  EXPECT_EQ(test::RunTrelvo(driver, {"/S"}), 0);
  EXPECT_TRUE(visibleAgain);
  EXPECT_EQ(endedAt, Ms(200));
  EXPECT_TRUE(driver.CursorVisible());
}

TEST(Saver, WindowDestroyedByAnotherClientEndsTheRunAsACloseWould) {
  HeadlessDriver driver;
  driver.DestroyTopmostByOther(Ms(100));
  bool stillRunning = false;
  driver.At(Ms(102), [&] { stillRunning = true; });
  EXPECT_EQ(test::RunTrelvo(driver, {"/S"}), 0);
  EXPECT_FALSE(stillRunning);
  EXPECT_FALSE(driver.HitTimeLimit());
  EXPECT_TRUE(driver.CursorVisible()) << "the hide handler ran";
  // The destroyed window must not leave its tick timer behind in the driver.
  EXPECT_EQ(driver.TimersInUse(), 0);
}

TEST(Saver, AnotherApplicationTakingTheFocusEndsTheSaverButOurOwnActivationDoesNot) {
  struct Case {
    const char* mode;
    bool ends;  // the run; a preview only hides
  };
  for (const Case& c : {Case{"/S", true}, Case{"/C", false}}) {
    SCOPED_TRACE(c.mode);
    HeadlessDriver driver;
    // In settings mode the saver's form is not shown at startup, so this step shows it directly,
    // without going through the dialog's button.
    if (!c.ends) driver.At(Ms(10), [] { Scrn::ScrnFrm->Show(); });  // a preview
    bool shownBefore = false;
    driver.At(Ms(99), [&] { shownBefore = Scrn::ScrnFrm->Visible(); });
    driver.FocusOtherApplication(Ms(100));
    // The starting values are those of a step that never ran. That is the expected outcome in
    // saver mode, which is why shownAfter is checked for the preview only.
    bool stepAfterRan = false;
    bool shownAfter = true;
    driver.At(Ms(101), [&] {
      stepAfterRan = true;
      shownAfter = Scrn::ScrnFrm->Visible();
    });
    // Losing the focus does not end a settings run, so it has to be stopped here. The saver run is
    // over before this time.
    driver.At(Ms(102), [] { platform::Application->Terminate(); });
    EXPECT_EQ(test::RunTrelvo(driver, {c.mode}), 0);
    EXPECT_TRUE(shownBefore) << "its own show and activation did not end it";
    EXPECT_EQ(stepAfterRan, !c.ends) << "the saver run ended there and then";
    if (!c.ends) {
      EXPECT_FALSE(shownAfter) << "the preview hid, the dialog goes on";
    }
  }
}

TEST(Saver, TimerThatCannotStartIsReportedAndTheRestOfShowingIsSkipped) {
  HeadlessDriver driver;
  driver.RefuseTimers(true);
  // None of these starting values is an expected result, so the checks fail if the step at 100 ms
  // is never reached.
  int cursorCount = 99;
  bool hooked = true;
  int lit = -1;
  driver.At(Ms(100), [&] {
    cursorCount = platform::Application->CursorCount();
    hooked = static_cast<bool>(platform::Application->OnMessage());
    lit = test::LitPixels(Scrn::ScrnFrm->Pixels());
  });
  driver.PressKey(Ms(150), 'A', 'a');  // no hook: nothing ends it
  bool shown = false;
  driver.At(Ms(200), [&] {
    shown = Scrn::ScrnFrm->Visible() && SaverWindow(driver).visible;
    platform::Application->Terminate();
  });
  EXPECT_EQ(test::RunTrelvo(driver, {"/S"}), 0);
  // An ASSERT, because the lines below index the first box and must not run when there is none.
  ASSERT_EQ(driver.ErrorBoxes().size(), 1u);
  EXPECT_EQ(driver.ErrorBoxes()[0].text, "Not enough timers available");
  EXPECT_EQ(driver.ErrorBoxes()[0].caption, "Quenmar Trelvo Screen Saver");
  EXPECT_EQ(cursorCount, 0) << "the cursor stays visible";
  EXPECT_FALSE(hooked);
  EXPECT_EQ(lit, 0) << "nothing drawn";
  EXPECT_TRUE(shown) << "the window stays shown";
}

// The box that tells of it comes up from the show handler, before the saver's window appears,
// as the active window: the keys are its own, so Enter closes it, and then the saver appears,
// active, with nothing drawn.
TEST(Saver, TheBoxOfATimerThatCannotStartTakesTheKeysBeforeTheSaverAppears) {
  HeadlessDriver driver;
  driver.RefuseTimers(true);
  // The box now stays open until a key closes it, which gives the step at 100 ms a moment to look
  // at it.
  driver.SetMessageBoxesClose(false);
  bool boxActive = false;
  bool saverShownWithBox = true;
  driver.At(Ms(100), [&] {
    const platform::TForm* active = platform::Application->ActiveForm();
    // The box is a form of its own, so the active form must exist and be a different one from the
    // saver's.
    boxActive = active && active != Scrn::ScrnFrm && active->Visible();
    saverShownWithBox = SaverWindow(driver).visible;
  });
  driver.PressKey(Ms(150), platform::vk::Return);
  bool saverActive = false;
  std::vector<platform::WindowId> shownAfter;
  platform::WindowId saver = 0;
  driver.At(Ms(200), [&] {
    saverActive = platform::Application->ActiveForm() == Scrn::ScrnFrm;
    shownAfter = driver.VisibleWindows();
    // The handle is copied during the run because the form is gone by the time of the comparison.
    saver = Scrn::ScrnFrm->Handle();
    platform::Application->Terminate();
  });
  EXPECT_EQ(test::RunTrelvo(driver, {"/S"}), 0);
  ASSERT_EQ(driver.ErrorBoxes().size(), 1u);
  EXPECT_TRUE(boxActive);
  EXPECT_FALSE(saverShownWithBox);
  EXPECT_EQ(shownAfter, std::vector<platform::WindowId>{saver})
      << "the box closed on Enter, the saver shown";
  EXPECT_TRUE(saverActive);
}

}  // namespace

namespace {

using platform::Micros;

// When each tick reaches the saver's message hook, as the hook sees it before the saver's own
// rule.
void RecordTicks(HeadlessDriver& driver, std::vector<Micros>& ticks) {
  driver.At(0, [&] {
    auto rule = platform::Application->OnMessage();
    platform::Application->SetOnMessage([&, rule](platform::TMsg& msg, bool& handled) {
      if (msg.message == wm::Timer) ticks.push_back(driver.Now());
      if (rule) rule(msg, handled);
    });
  });
}

// While the screens are off the walk stands still: no tick, no wake of the timer's, no present;
// it goes on at once when they come back, without the ticks it missed, and a key still ends the
// run meanwhile. A host's window follows the same rule, at a slow speed too.
TEST(Saver, StandsStillWhileTheScreenIsOffAndGoesOnAtOnceWhenItComesBack) {
  struct Case {
    std::vector<std::string> args;
    int ticksBackOn;  // at most, in the first 50 ms back on: what falls due then, no more
  };
  const Case cases[] = {{{"/S"}, 51}, {{"--root", "--speed", "1"}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    HeadlessDriver driver(320, 240);
    driver.PlaceCursor(50, 50);
    std::vector<Micros> ticks;
    RecordTicks(driver, ticks);
    struct Seen {
      int pumps = 0;
      int presents = 0;
      int lit = 0;
    };
    auto look = [&] {
      const auto& window = SaverWindow(driver);
      return Seen{driver.Pumps(), window.presents, test::LitPixels(*window.pixels)};
    };
    Seen off, stillOff;
    driver.SetDisplayPower(Ms(900), false);
    driver.At(Ms(901), [&] { off = look(); });
    driver.MoveMouse(Ms(5000), 52, 51);  // jitter wakes the loop, and draws nothing
    driver.At(Ms(9999), [&] { stillOff = look(); });
    driver.SetDisplayPower(Ms(10000), true);
    driver.SetDisplayPower(Ms(12000), false);
    Micros endedAt = 0;
    driver.PressKey(Ms(15000), 'A', 'a');
    driver.At(Ms(15000), [&] { endedAt = driver.Now(); });
    driver.SetTimeLimit(Ms(16000));
    test::RunTrelvo(driver, c.args);
    auto ticksIn = [&](Micros from, Micros to) {
      return std::ranges::count_if(ticks, [&](Micros t) { return t >= from && t < to; });
    };
    EXPECT_GT(ticksIn(0, Ms(901)), 0);
    EXPECT_EQ(ticksIn(Ms(901), Ms(10000)), 0);
    EXPECT_EQ(stillOff.presents, off.presents);
    EXPECT_EQ(stillOff.lit, off.lit);
    EXPECT_LE(stillOff.pumps - off.pumps, 2) << "woken by the jitter and the look alone";
    EXPECT_EQ(ticksIn(Ms(10000), Ms(10000) + 1), 1) << "at once";
    EXPECT_LE(ticksIn(Ms(10000), Ms(10050)), c.ticksBackOn) << "no burst of missed ticks";
    EXPECT_EQ(ticksIn(Ms(12001), Ms(16000)), 0);
    if (c.args.front() == "/S") {
      EXPECT_NEAR(ticksIn(Ms(10000), Ms(12000)), 2000, 20) << "the usual rate in between";
      EXPECT_EQ(endedAt, Ms(15000));
    }
  }
}

// Off for a moment only, shorter than the lag after which missed ticks are dropped anyway: the
// walk still ticks once as the screen comes back, not once for every tick it missed.
TEST(Saver, AfterAShortTimeOffTheWalkTicksOnceAsTheScreenComesBack) {
  HeadlessDriver driver(320, 240);
  driver.PlaceCursor(50, 50);
  std::vector<Micros> ticks;
  RecordTicks(driver, ticks);
  driver.SetDisplayPower(Ms(900), false);
  driver.SetDisplayPower(Ms(930), true);
  driver.PressKey(Ms(1000), 'A', 'a');
  driver.SetTimeLimit(Ms(2000));
  test::RunTrelvo(driver, {"/S"});  // speed 10: a tick a millisecond
  auto ticksIn = [&](Micros from, Micros to) {
    return std::ranges::count_if(ticks, [&](Micros t) { return t >= from && t < to; });
  };
  EXPECT_EQ(ticksIn(Ms(901), Ms(930)), 0);
  EXPECT_EQ(ticksIn(Ms(930), Ms(930) + 1), 1) << "once, at once";
  EXPECT_NEAR(ticksIn(Ms(930), Ms(990)), 60, 17) << "then the usual rate";
}

// A screen whose pixels do not fit in memory ends the saver before it draws, with the reason
// for whoever started it (the program prints it and fails), not in a box over a screen nobody
// may be at; nothing is left drawing into pixels it does not have.
TEST(Saver, AScreenWhosePixelsCannotBeHadEndsTheRunWithTheReason) {
  HeadlessDriver driver(1600, 1200);
  driver.SetTimeLimit(Ms(1000));
  test::RefusedAllocations refused(4 << 20);  // the dialog's pixels fit, the screen's do not
  try {
    test::RunTrelvo(driver, {"/S"});
    ADD_FAILURE() << "the run went on";
  } catch (const platform::ENoPixels& error) {
    EXPECT_STREQ(error.what(), "Not enough memory for a window of 1600 x 1200 pixels");
  }
  EXPECT_TRUE(driver.ErrorBoxes().empty());
  EXPECT_FALSE(driver.HitTimeLimit());
}

}  // namespace
