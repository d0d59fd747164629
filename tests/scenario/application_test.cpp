#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/application.h"
#include "platform/core/exception.h"
#include "platform/core/timer.h"
#include "platform/drivers/headless/headless_driver.h"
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
  HeadlessDriver driver;
  Journal journal;
  TApplication app{driver};
  test::JournalForm* main = CreateJournalForm(app, journal, "main");
};

TEST(Application, CreationHandlerRunsBeforeTheNextFormAndTheFirstIsMain) {
  HeadlessDriver driver;
  Journal journal;
  TApplication app(driver);
  auto* first = CreateJournalForm(app, journal, "a");
  CreateJournalForm(app, journal, "b");
  EXPECT_EQ(journal, (Journal{"a.constructed", "a.create", "b.constructed", "b.create"}));
  EXPECT_EQ(app.MainForm(), first);
}

TEST_F(ApplicationTest, RunShowsTheMainFormWithShowThenActivate) {
  CreateJournalForm(app, journal, "other");
  driver.At(Ms(1), [&] { main->Close(); });
  app.Run();
  EXPECT_EQ(journal, (Journal{"main.constructed", "main.create", "other.constructed",
                              "other.create", "main.show", "main.activate"}));
  EXPECT_TRUE(main->Visible());  // closing the main form ends the loop, it does not hide it
  EXPECT_FALSE(driver.HitTimeLimit());
}

TEST(Application, CloseRuleHidesOtherFormsAndEndsWithTheMainForm) {
  HeadlessDriver driver;
  Journal journal;
  bool loopStillRunning = false;
  {
    TApplication app(driver);
    auto* main = CreateJournalForm(app, journal, "main");
    auto* other = CreateJournalForm(app, journal, "other");
    driver.At(Ms(1), [&] { other->Show(); });
    driver.At(Ms(2), [&] { app.PostMessage(test::Message(other->Handle(), wm::Close)); });
    driver.At(Ms(3), [&] {
      loopStillRunning = !app.Terminated();
      journal.push_back("--");
      app.PostMessage(test::Message(main->Handle(), wm::Close));
    });
    app.Run();
    EXPECT_FALSE(other->Visible());
    journal.push_back("destroy");
  }
  EXPECT_TRUE(loopStillRunning);
  Journal expected = {"main.show",        "main.activate",  "other.show",
                      "main.deactivate",  "other.activate", "other.hide",
                      "other.deactivate", "main.activate",  "--",
                      "destroy",          "main.hide",      "main.deactivate"};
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
  EXPECT_EQ(hooked, (std::vector<std::uint16_t>{wm::MouseMove, wm::KeyDown, wm::Char, wm::KeyUp}));
  EXPECT_NE(std::ranges::find(journal, "main.activate"), journal.end());
}

// Characters come from translating a key-down after the hook, so a key the hook keeps to
// itself types nothing.
TEST_F(ApplicationTest, AKeyTheHookHandledTypesNoCharacter) {
  std::vector<std::uint16_t> hooked;
  app.SetOnMessage([&](platform::TMsg& msg, bool& handled) {
    hooked.push_back(msg.message);
    handled = msg.message == wm::KeyDown && msg.wParam == 'Q';
  });
  driver.PressKey(Ms(1), 'Q', 'q');
  driver.PressKey(Ms(2), 'W', 'w');
  driver.At(Ms(3), [&] { main->Close(); });
  app.Run();
  EXPECT_EQ(hooked,
            (std::vector<std::uint16_t>{wm::KeyDown, wm::KeyUp, wm::KeyDown, wm::Char, wm::KeyUp}));
}

// As the saver's does: its Close hides the window, whose hide handler removes the hook.
TEST_F(ApplicationTest, AHookMayRemoveItselfWhileItRuns) {
  int calls = 0;
  std::string captured = "kept alive by the hook's own copy";
  app.SetOnMessage([&, captured](platform::TMsg&, bool&) {
    ++calls;
    app.SetOnMessage(nullptr);
    EXPECT_EQ(captured.size(), 33u);  // the closure still whole after removing itself
  });
  driver.PressKey(Ms(1), 'Q', 'q');
  driver.At(Ms(2), [&] { main->Close(); });
  app.Run();
  EXPECT_EQ(calls, 1);
}

TEST_F(ApplicationTest, HandledFlagKeepsAMessageFromDispatch) {
  int closesSwallowed = 0;
  app.SetOnMessage([&](platform::TMsg& msg, bool& handled) {
    if (msg.message == wm::Close && closesSwallowed++ == 0) handled = true;
  });
  driver.At(Ms(1), [&] { app.PostMessage(test::Message(main->Handle(), wm::Close)); });
  driver.At(Ms(2), [&] {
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
  EXPECT_EQ(seen.lParam, platform::MakeMouseLParam(30, 50));
  EXPECT_EQ(seen.pt, (platform::TPoint{230, 150}));
  EXPECT_EQ(seen.time, 1u);
}

TEST_F(ApplicationTest, ExceptionInAHandlerIsShownCaptionedWithTheTitleAndTheLoopGoesOn) {
  app.SetTitle("Boxed");
  auto* timer = new platform::TTimer(main);
  int ticks = 0;
  timer->SetInterval(10);
  timer->SetOnTimer([&](platform::TObject*) {
    ++ticks;
    throw platform::Exception("tick failed");
  });
  driver.At(Ms(35), [&] { main->Close(); });
  app.Run();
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
  EXPECT_TRUE(driver.FindWindow(main->Handle())->visible);
  ASSERT_EQ(driver.ErrorBoxes().size(), 1u);
  EXPECT_EQ(driver.ErrorBoxes()[0].text, "no show");
}

TEST_F(ApplicationTest, OneMillisecondTimerTicksOncePerVirtualMillisecond) {
  driver.SetTimeLimit(Ms(100));
  auto* timer = new platform::TTimer(main);
  std::vector<platform::Micros> at;
  timer->SetInterval(1);
  timer->SetOnTimer([&](platform::TObject*) { at.push_back(driver.Now()); });
  app.Run();
  EXPECT_TRUE(driver.HitTimeLimit());
  ASSERT_EQ(at.size(), 100u);
  EXPECT_EQ(at.front(), Ms(1));
  EXPECT_EQ(at.back(), Ms(100));
}

TEST_F(ApplicationTest, ChangingTheIntervalOrEnabledRestartsTheCount) {
  driver.SetTimeLimit(Ms(60));
  auto* timer = new platform::TTimer(main);
  std::vector<platform::Micros> at;
  timer->SetInterval(10);
  timer->SetOnTimer([&](platform::TObject*) { at.push_back(driver.Now()); });
  driver.At(Ms(15), [&] { timer->SetInterval(20); });  // next at 35
  driver.At(Ms(40), [&] {
    timer->SetEnabled(false);
    timer->SetEnabled(true);  // next at 60
  });
  app.Run();
  EXPECT_EQ(at, (std::vector<platform::Micros>{Ms(10), Ms(35), Ms(60)}));
}

TEST(Application, TimerThatCannotStartRaisesNotEnoughTimers) {
  HeadlessDriver driver;
  TApplication app(driver);
  app.Timers().SetLimit(0);
  platform::TTimer timer(&app);
  timer.SetEnabled(false);
  timer.SetOnTimer([](platform::TObject*) {});
  try {
    timer.SetEnabled(true);
    FAIL() << "expected EOutOfResources";
  } catch (const platform::EOutOfResources& error) {
    EXPECT_STREQ(error.what(), "Not enough timers available");
  }
  EXPECT_TRUE(timer.Enabled());
}

TEST(TimerService, AtMostOneTickIsOwedAfterFallingBehind) {
  HeadlessDriver driver;
  TApplication app(driver);
  platform::TTimer timer(&app);
  platform::TimerService timers;
  int id = timers.Start(timer, 5, 0);
  platform::TMsg msg;
  EXPECT_FALSE(timers.TakeDue(Ms(4), msg));
  ASSERT_TRUE(timers.TakeDue(Ms(50), msg));  // ten periods late
  EXPECT_EQ(msg.message, wm::Timer);
  EXPECT_EQ(msg.wParam, id);
  EXPECT_FALSE(timers.TakeDue(Ms(50), msg));
  EXPECT_EQ(timers.NextDue(), Ms(55));
}

TEST(Application, CursorCountHidesBelowZero) {
  HeadlessDriver driver;
  TApplication app(driver);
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
  main->SetBorderStyle(platform::bsNone);
  driver.At(Ms(1), [&] {
    main->SetWindowState(platform::wsMaximized);
    main->Close();
  });
  app.Run();
  EXPECT_EQ(main->ClientWidth(), 800);
  EXPECT_EQ(main->ClientHeight(), 600);
  EXPECT_EQ(main->Pixels().Width(), 800);
  EXPECT_EQ(driver.FindWindow(main->Handle())->style.bounds, (platform::TRect{0, 0, 800, 600}));
}

}  // namespace
