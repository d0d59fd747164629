#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/base/exception.h"
#include "platform/controls/application.h"
#include "platform/core/timer.h"
#include "platform/drivers/headless/headless_driver.h"
#include "platform/runtime/runtime.h"
#include "tests/support/program_run.h"
#include "tests/support/test_forms.h"

namespace {

using platform::HeadlessDriver;
using platform::TApplication;
using test::CreateJournalForm;
using test::Ms;
namespace wm = platform::wm;

using Journal = std::vector<std::string>;

// One application with its main form, not yet running.
class ApplicationTest : public ::testing::Test {
 protected:
  // Driver and journal are declared before the application because members are destroyed in
  // reverse order: forms still write to the journal while the application is being destroyed.
  HeadlessDriver driver;
  Journal journal;
  TApplication app{driver};
  // Created last, since it needs both the application and the journal. Being the first form, it is
  // the main form.
  test::JournalForm* main = CreateJournalForm(app, journal, "main");
};

TEST(Application, CreationHandlerRunsBeforeTheNextFormAndTheFirstIsMain) {
  HeadlessDriver driver;
  Journal journal;
  TApplication app(driver);
  auto* first = CreateJournalForm(app, journal, "a");
  CreateJournalForm(app, journal, "b");
  // "a.create" stands before "b.constructed", so the handler has run by the time the creating call
  // returns and does not wait for the loop.
  EXPECT_EQ(journal, (Journal{"a.constructed", "a.create", "b.constructed", "b.create"}));
  EXPECT_EQ(app.MainForm(), first);
}

// Without a title of its own the application takes its executable's name, by a path of either
// system.
TEST(Application, DefaultTitleIsTheExecutablesNameWithoutFolderOrExtension) {
  // The command line belongs to the whole process, so it is saved here and put back at the end;
  // otherwise later tests would see the last path tried.
  std::vector<std::string> saved;
  // ParamCount leaves out the program's own path at index 0, hence `<=`.
  for (int i = 0; i <= platform::ParamCount(); ++i)
    saved.push_back(platform::ParamStr(i));
  // The folder "a.b" makes sure that a dot in the path before the file name is not taken for the
  // extension.
  for (const char* path : {"/usr/libexec/xscreensaver/trelvo", "trelvo",
                           "C:\\Windows\\System32\\trelvo.scr", "Z:\\tmp\\a.b\\trelvo.scr"}) {
    SCOPED_TRACE(path);
    // Set before the application is built, so that it is in place whenever the title is derived.
    platform::SetCommandLine({path});
    HeadlessDriver driver;
    TApplication app(driver);
    EXPECT_EQ(app.Title(), "trelvo");
  }
  platform::SetCommandLine(saved);
}

TEST_F(ApplicationTest, RunShowsTheMainFormWithShowThenActivate) {
  CreateJournalForm(app, journal, "other");
  driver.At(Ms(1), [&] { main->Close(); });
  app.Run();
  // The second form has no show event: Run shows the main form alone.
  EXPECT_EQ(journal, (Journal{"main.constructed", "main.create", "other.constructed",
                              "other.create", "main.show", "main.activate"}));
  EXPECT_TRUE(main->Visible());  // closing the main form ends the loop, it does not hide it
  // Tells a loop ended by the close from one that merely ran out of virtual time.
  EXPECT_FALSE(driver.HitTimeLimit());
}

TEST(Application, CloseRuleHidesOtherFormsAndEndsWithTheMainForm) {
  HeadlessDriver driver;
  Journal journal;
  bool loopStillRunning = false;
  {
    // The inner block destroys the application while journal and driver still exist, so the events
    // of destruction can be compared too.
    TApplication app(driver);
    auto* main = CreateJournalForm(app, journal, "main");
    auto* other = CreateJournalForm(app, journal, "other");
    driver.At(Ms(1), [&] { other->Show(); });
    // Closes by a posted message, which passes through the queue, rather than by calling Close
    // directly.
    driver.At(Ms(2), [&] { app.PostMessage(test::Message(other->Handle(), wm::Close)); });
    driver.At(Ms(3), [&] {
      // Sampled at 3 ms, after the other form's close at 2 ms has been handled and before the main
      // form's is posted.
      loopStillRunning = !app.Terminated();
      journal.push_back("--");
      app.PostMessage(test::Message(main->Handle(), wm::Close));
    });
    app.Run();
    EXPECT_FALSE(other->Visible());
    journal.push_back("destroy");
  }
  EXPECT_TRUE(loopStillRunning);
  // Nothing stands between "--" and "destroy": closing the main form ends the loop without hiding
  // it, and its hide and deactivate events come only with destruction.
  Journal expected = {"main.show",        "main.activate",  "other.show",
                      "main.deactivate",  "other.activate", "other.hide",
                      "other.deactivate", "main.activate",  "--",
                      "destroy",          "main.hide",      "main.deactivate"};
  // Compares the last twelve entries, leaving out the construction events, which another test
  // covers.
  Journal tail(journal.end() - static_cast<long>(expected.size()), journal.end());
  EXPECT_EQ(tail, expected);
}

TEST_F(ApplicationTest, HookSeesQueuedMessagesButNotShowOrActivation) {
  std::vector<std::uint16_t> hooked;
  app.SetOnMessage([&](platform::TMsg& msg, bool&) { hooked.push_back(msg.message); });
  driver.MoveMouse(Ms(1), 10, 20);
  driver.PressKey(Ms(2), 'Q', 'q');
  driver.At(Ms(3), [&] { main->Close(); });
  app.Run();
  // One key press gives three messages: down, character and up. The main form is closed by a
  // direct call, so no close message appears.
  EXPECT_EQ(hooked, (std::vector<std::uint16_t>{wm::MouseMove, wm::KeyDown, wm::Char, wm::KeyUp}));
  // Shows that activation did happen, so its absence from the hook's list means something.
  EXPECT_NE(std::ranges::find(journal, "main.activate"), journal.end());
}

// Characters come from translating a key-down after the hook, so a key the hook keeps to
// itself types nothing.
TEST_F(ApplicationTest, AKeyTheHookHandledTypesNoCharacter) {
  std::vector<std::uint16_t> hooked;
  app.SetOnMessage([&](platform::TMsg& msg, bool& handled) {
    hooked.push_back(msg.message);
    // True for Q's key-down alone. Its key-up has the same wParam but another message, and passes.
    handled = msg.message == wm::KeyDown && msg.wParam == 'Q';
  });
  driver.PressKey(Ms(1), 'Q', 'q');
  driver.PressKey(Ms(2), 'W', 'w');
  driver.At(Ms(3), [&] { main->Close(); });
  app.Run();
  // Q leaves down and up, W leaves down, character and up.
  EXPECT_EQ(hooked,
            (std::vector<std::uint16_t>{wm::KeyDown, wm::KeyUp, wm::KeyDown, wm::Char, wm::KeyUp}));
}

// As the saver's does: its Close hides the window, whose hide handler removes the hook.
TEST_F(ApplicationTest, AHookMayRemoveItselfWhileItRuns) {
  int calls = 0;
  // At 33 characters the string is too long for the usual in-object buffer, so the closure's copy
  // has heap memory that would be freed with it.
  std::string captured = "kept alive by the hook's own copy";
  app.SetOnMessage([&, captured](platform::TMsg&, bool&) {
    ++calls;
    // Replaces the function that is running at this moment. The read after it holds only if the
    // caller keeps its own copy for the length of the call.
    app.SetOnMessage(nullptr);
    EXPECT_EQ(captured.size(), 33u);  // the closure still whole after removing itself
  });
  driver.PressKey(Ms(1), 'Q', 'q');
  driver.At(Ms(2), [&] { main->Close(); });
  app.Run();
  // The key press makes several messages, but the hook is gone after the first.
  EXPECT_EQ(calls, 1);
}

TEST_F(ApplicationTest, HandledFlagKeepsAMessageFromDispatch) {
  int closesSwallowed = 0;
  app.SetOnMessage([&](platform::TMsg& msg, bool& handled) {
    // The counter is read before it is raised: the first close sees 0 and is kept back, the second
    // sees 1 and goes through, leaving 2.
    if (msg.message == wm::Close && closesSwallowed++ == 0) handled = true;
  });
  driver.At(Ms(1), [&] { app.PostMessage(test::Message(main->Handle(), wm::Close)); });
  driver.At(Ms(2), [&] {
    // Had the first close been dispatched, the loop would have been terminated by now.
    EXPECT_FALSE(app.Terminated());
    app.PostMessage(test::Message(main->Handle(), wm::Close));
  });
  app.Run();
  EXPECT_EQ(closesSwallowed, 2);
  EXPECT_FALSE(driver.HitTimeLimit());
}

TEST_F(ApplicationTest, MouseMessagesCarryClientCoordinatesOfTheReceivingWindow) {
  main->SetLeft(200);
  main->SetTop(100);
  platform::TMsg seen;
  app.SetOnMessage([&](platform::TMsg& msg, bool&) {
    if (msg.message == wm::MouseMove) seen = msg;
  });
  driver.MoveMouse(Ms(1), 230, 150);
  driver.At(Ms(2), [&] { main->Close(); });
  app.Run();
  EXPECT_EQ(seen.hwnd, main->Handle());
  // The pointer at (230, 150) over a form at (200, 100) gives (30, 50) in lParam, while pt keeps
  // the screen position.
  EXPECT_EQ(seen.lParam, platform::MakeMouseLParam(30, 50));
  EXPECT_EQ(seen.pt, (platform::TPoint{230, 150}));
  // The message's time is in virtual milliseconds, matching the move scheduled at 1 ms.
  EXPECT_EQ(seen.time, 1u);
}

TEST_F(ApplicationTest, ExceptionInAHandlerIsShownCaptionedWithTheTitleAndTheLoopGoesOn) {
  app.SetTitle("Boxed");
  auto* timer = new platform::TTimer(main);
  int ticks = 0;
  timer->SetInterval(20);
  timer->SetOnTimer([&](platform::TObject*) {
    ++ticks;
    throw platform::Exception("tick failed");
  });
  driver.At(Ms(65), [&] { main->Close(); });
  app.Run();
  // Ticks fall at 20, 40 and 60 ms, before the close at 65. Each throws and gets its own box, so
  // the timer outlives the exceptions.
  EXPECT_EQ(ticks, 3);
  ASSERT_EQ(driver.ErrorBoxes().size(), 3u);
  EXPECT_EQ(driver.ErrorBoxes()[0].caption, "Boxed");
  EXPECT_EQ(driver.ErrorBoxes()[0].text, "tick failed");
}

TEST_F(ApplicationTest, ShowHandlerThatThrowsStillLeavesTheFormShown) {
  main->SetOnShow([](platform::TObject*) { throw platform::Exception("no show"); });
  driver.At(Ms(1), [&] { main->Close(); });
  app.Run();
  EXPECT_TRUE(main->Visible());
  // The driver's window is checked besides the form's own flag, since an exception midway could
  // leave the two disagreeing.
  EXPECT_TRUE(driver.FindWindow(main->Handle())->visible);
  ASSERT_EQ(driver.ErrorBoxes().size(), 1u);
  EXPECT_EQ(driver.ErrorBoxes()[0].text, "no show");
}

// A timer faster than the batch period keeps its count of ticks, while the loop wakes (and
// presents) only about once a period; slower timers wake it at their own times.
TEST(Application, TimersKeepTheirTickCountWhileTheLoopWakesInBatches) {
  struct Case {
    int intervalMs;
    int ticks;     // in one virtual second
    int maxPumps;  // wake-ups allowed for them
  };
  // Ticks are 1000 divided by the interval, rounded down: 1000 / 7 gives 142. A limit of 105 pumps
  // allows about one every 10 ms, far below the 1000 ticks of the 1 ms timer.
  const Case cases[] = {
      {1, 1000, 105}, {3, 333, 105}, {7, 142, 105}, {10, 100, 105}, {250, 4, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.intervalMs);
    HeadlessDriver driver;
    // There is no form to close here, so the time limit is what ends Run.
    driver.SetTimeLimit(Ms(1000));
    TApplication app(driver);
    platform::TTimer timer(&app);
    std::vector<platform::Micros> at;
    timer.SetInterval(static_cast<std::uint16_t>(c.intervalMs));
    timer.SetOnTimer([&](platform::TObject*) { at.push_back(driver.Now()); });
    app.Run();
    EXPECT_TRUE(driver.HitTimeLimit());
    // The batch that falls due at the very end of the second may be cut off by the time limit.
    EXPECT_LE(static_cast<int>(at.size()), c.ticks);
    EXPECT_GE(static_cast<int>(at.size()), c.ticks - 10);
    EXPECT_LE(driver.Pumps(), c.maxPumps);
    ASSERT_FALSE(at.empty());
    // The first tick comes exactly one interval after the start, even for timers that are batched
    // later.
    EXPECT_EQ(at.front(), Ms(c.intervalMs)) << "the first tick is not held back";
  }
}

TEST_F(ApplicationTest, AfterAStallAFastTimerGoesOnWithoutACatchUpBurst) {
  driver.SetTimeLimit(Ms(2200));
  auto* timer = new platform::TTimer(main);
  std::vector<platform::Micros> at;
  timer->SetInterval(1);
  timer->SetOnTimer([&](platform::TObject*) { at.push_back(driver.Now()); });
  driver.Stall(Ms(200), Ms(1000));  // as if stopped for a second
  app.Run();
  // The end is left out, so neighbouring spans do not count a tick twice.
  auto ticksIn = [&](platform::Micros from, platform::Micros to) {
    return std::ranges::count_if(at, [&](platform::Micros t) { return t >= from && t < to; });
  };
  EXPECT_NEAR(ticksIn(0, Ms(200)), 200, 10);
  // Starts at 201 because a tick due at 200 ms, just as the stall begins, may still be delivered.
  EXPECT_EQ(ticksIn(Ms(201), Ms(1200)), 0) << "stalled";
  // Five batches' worth at most right after the stall, never the thousand it missed.
  EXPECT_LE(ticksIn(Ms(1200), Ms(1201)), 50);
  EXPECT_NEAR(ticksIn(Ms(1200), Ms(2200)), 1000, 15) << "and the usual rate after it";
}

// A new interval, or the timer turned off and on again, counts from the change: the first tick
// after it comes a whole interval later, for a timer in batches as for a slow one.
TEST(Application, ChangingTheIntervalOrEnabledRestartsTheCount) {
  struct Case {
    const char* what;
    int intervalMs;
    int changeAtMs;
    std::function<void(platform::TTimer&)> change;
    int limitMs;
    int firstAfterMs;  // the first tick after the change is due then
    int ticksAfter;    // from the change to the time limit
    // For a timer in batches: how much later than due its batch may bring a tick, and how
    // many the batch cut off at the limit may take.
    int batchMs;
    int slack;
  };
  const Case cases[] = {
      {"a batched timer's interval", 1, 100, [](platform::TTimer& t) { t.SetInterval(4); }, 1100,
       104, 250, 10, 5},
      {"a slow timer's interval", 20, 30, [](platform::TTimer& t) { t.SetInterval(40); }, 140, 70,
       2, 0, 0},
      {"off and on again", 20, 30,
       [](platform::TTimer& t) {
         t.SetEnabled(false);
         t.SetEnabled(true);
       },
       140, 50, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessDriver driver;
    driver.SetTimeLimit(Ms(c.limitMs));
    TApplication app(driver);
    platform::TTimer timer(&app);
    std::vector<platform::Micros> at;
    timer.SetInterval(static_cast<std::uint16_t>(c.intervalMs));
    timer.SetOnTimer([&](platform::TObject*) { at.push_back(driver.Now()); });
    driver.At(Ms(c.changeAtMs), [&] { c.change(timer); });
    app.Run();
    auto after = std::ranges::find_if(at, [&](platform::Micros t) { return t > Ms(c.changeAtMs); });
    ASSERT_NE(after, at.end());
    EXPECT_GE(*after, Ms(c.firstAfterMs)) << "the count starts again at the change";
    EXPECT_LE(*after, Ms(c.firstAfterMs + c.batchMs));
    EXPECT_NEAR(static_cast<double>(at.end() - after), c.ticksAfter, c.slack);
  }
}

TEST(Application, TimerThatCannotStartRaisesNotEnoughTimers) {
  HeadlessDriver driver;
  TApplication app(driver);
  driver.RefuseTimers(true);
  platform::TTimer timer(&app);
  // Kept disabled while the handler is set, so that the attempt to start falls inside the try
  // block.
  timer.SetEnabled(false);
  timer.SetOnTimer([](platform::TObject*) {});
  try {
    timer.SetEnabled(true);
    FAIL() << "expected EOutOfResources";
  } catch (const platform::EOutOfResources& error) {
    EXPECT_STREQ(error.what(), "Not enough timers available");
  }
  // The property keeps the requested value even though starting the timer failed.
  EXPECT_TRUE(timer.Enabled());
}

TEST(TimerService, OwesTheTicksOfAShortDelayButNotOfAStall) {
  struct Case {
    int intervalMs;
    int lateMs;  // how long after the first due time the loop looks
    int owed;
  };
  // A short delay owes the first tick and one more for each full interval: 5 ms and 45 late give 1
  // + 9 = 10. In the cases 51 ms or more late a single tick is left, so 100 ms and 300 late give
  // 1, not 4.
  const Case cases[] = {
      {1, 0, 1},   {1, 9, 10}, {1, 40, 41},  {1, 51, 1},    {1, 5000, 1},
      {5, 45, 10}, {5, 60, 1}, {100, 49, 1}, {100, 300, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.intervalMs << " ms, " << c.lateMs << " ms late");
    HeadlessDriver driver;
    TApplication app(driver);
    platform::TTimer timer(&app);
    // A service of the test's own, asked by hand with chosen times, so no loop runs and the
    // driver's clock need not move.
    platform::TimerService timers(driver);
    int id = timers.Start(timer, static_cast<std::uint16_t>(c.intervalMs), 0);
    platform::Micros now = Ms(c.intervalMs + c.lateMs);
    platform::TMsg msg;
    // Just before the due time nothing may be handed out.
    EXPECT_FALSE(timers.TakeDue(Ms(c.intervalMs) - 1, msg));
    int owed = 0;
    // Each successful call yields one message, so the number of calls until it refuses is the
    // number of ticks owed.
    while (timers.TakeDue(now, msg)) {
      EXPECT_EQ(msg.message, wm::Timer);
      EXPECT_EQ(msg.wParam, id);
      ++owed;
    }
    EXPECT_EQ(owed, c.owed);
    // The next tick must lie ahead, or a loop sleeping until then would wake at once.
    EXPECT_GT(timers.NextDue(), now);
  }
}

TEST(Application, CursorCountHidesBelowZero) {
  HeadlessDriver driver;
  TApplication app(driver);
  // The count starts at 0 and the call returns its new value. The cursor shows from 0 upwards, so
  // two hides need two shows.
  EXPECT_EQ(app.ShowCursor(false), -1);
  EXPECT_FALSE(driver.CursorVisible());
  EXPECT_EQ(app.ShowCursor(false), -2);
  EXPECT_EQ(app.ShowCursor(true), -1);
  EXPECT_FALSE(driver.CursorVisible());
  EXPECT_EQ(app.ShowCursor(true), 0);
  EXPECT_TRUE(driver.CursorVisible());
}

TEST_F(ApplicationTest, MaximisedBorderlessFormCoversTheScreen) {
  driver.SetScreenSize(800, 600);
  // Without a border the client area can be as large as the window, which the size checks below
  // rely on.
  main->SetBorderStyle(platform::bsNone);
  driver.At(Ms(1), [&] {
    // Maximised while the loop runs, with the form already shown. Closing straight after does not
    // hide it, so its size can still be read once Run returns.
    main->SetWindowState(platform::wsMaximized);
    main->Close();
  });
  app.Run();
  EXPECT_EQ(main->ClientWidth(), 800);
  EXPECT_EQ(main->ClientHeight(), 600);
  // The form's pixel buffer has to grow along with the client area.
  EXPECT_EQ(main->Pixels().Width(), 800);
  EXPECT_EQ(driver.FindWindow(main->Handle())->style.bounds, (platform::TRect{0, 0, 800, 600}));
}

}  // namespace
