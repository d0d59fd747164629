/*
 * Pins down how the command line picks a mode and what the started program looks like in it: which
 * form is created first and becomes the main one, the title, the window's place, and what is left
 * after exit. A headless driver is scripted first, then RunTrelvo plays the whole program through,
 * so every step has to be registered before that call. The forms exist only during the run, hence
 * the steps copy what they see into locals and the expectations read those afterwards. A run that
 * opens a window also needs a scripted key, mouse move or close message to end it.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/startup.h"
#include "platform/controls/application.h"
#include "platform/runtime/runtime.h"
#include "saver/scrn.h"
#include "settings/cfg.h"
#include "tests/support/program_run.h"

namespace {

using platform::HeadlessDriver;
using test::Ms;

// The mode and the driver's use, decided once from the command line: "/S" first, upper-cased,
// is the saver; a host's window is drawn in; anything else is the settings dialog.
TEST(ModeSelection, EachCommandLinePicksItsModeAndWhatTheDriverIsFor) {
  using Use = platform::DriverUse;
  struct Case {
    std::vector<std::string> args;
    bool chooser;  // the system's screen-saver chooser's options are read (Windows)
    app::Mode mode;
    Use use;
  };
  // The whole first argument has to match: "/S2" and "-S" fall through to the settings dialog, and
  // an empty argument counts the same as none.
  const Case cases[] = {
      {{"/S"}, false, app::Mode::Saver, Use::Saver},
      {{"/s"}, false, app::Mode::Saver, Use::Saver},
      {{"/S", "extra"}, false, app::Mode::Saver, Use::Saver},
      {{"/S", "--root"}, false, app::Mode::Saver, Use::Saver},  // only a first option counts
      {{}, false, app::Mode::Settings, Use::Settings},
      {{"/S2"}, false, app::Mode::Settings, Use::Settings},
      {{"-S"}, false, app::Mode::Settings, Use::Settings},
      {{"S"}, false, app::Mode::Settings, Use::Settings},
      {{"/C"}, false, app::Mode::Settings, Use::Settings},
      {{""}, false, app::Mode::Settings, Use::Settings},
      {{"/c", "/S"}, false, app::Mode::Settings, Use::Settings},
      {{"--root"}, false, app::Mode::Host, Use::HostWindow},
      {{"-window-id", "0x2a"}, false, app::Mode::Host, Use::HostWindow},
      {{"--speed", "3"}, false, app::Mode::Settings, Use::Settings},  // no window to draw in
      {{"/p", "42"}, true, app::Mode::Host, Use::HostWindow},
      {{"/C:42"}, true, app::Mode::Settings, Use::Settings},
      {{"/S"}, true, app::Mode::Saver, Use::Saver},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + (c.chooser ? " (chooser)" : ""));
    // The stored command line starts with the program's name, while ParseCommandLine gets the
    // arguments alone: {"/S", "extra"} is stored as {"trelvo", "/S", "extra"}.
    std::vector<std::string> commandLine = {"trelvo"};
    commandLine.insert(commandLine.end(), c.args.begin(), c.args.end());
    platform::SetCommandLine(commandLine);
    const app::Mode mode = app::RunMode(app::ParseCommandLine(c.args, nullptr, c.chooser));
    EXPECT_EQ(mode, c.mode);
    // Fed with the computed mode, not the expected one, so this checks the two steps chained as
    // they depend on each other.
    EXPECT_EQ(app::DriverUseFor(mode), c.use);
  }
}

TEST(UpperCase, ChangesOnlyAsciiLetters) {
  // The last two bytes are an e with an acute accent in UTF-8. A conversion that knew about
  // accents would give C3 89; here both bytes must come through as they are.
  EXPECT_EQ(platform::UpperCase("/s az AZ 09 \xC3\xA9"), "/S AZ AZ 09 \xC3\xA9");
}

// Holds copies, not form pointers, because it is read after the run, when the forms have been
// destroyed.
struct Observed {
  std::vector<std::string> forms;  // class names in creation order
  std::string mainForm;
  std::string title;
  bool scrnVisible = false;
  bool cfgVisible = false;
};

// Call it only from a step inside a run: it dereferences the main form and both form globals,
// which are null once the application has gone. Both forms must exist, even the one that is not
// visible.
Observed Observe() {
  Observed seen;
  for (platform::TForm* form : platform::Application->Forms())
    seen.forms.emplace_back(form->ClassName());
  seen.mainForm = platform::Application->MainForm()->ClassName();
  seen.title = platform::Application->Title();
  seen.scrnVisible = Scrn::ScrnFrm->Visible();
  seen.cfgVisible = Cfg::CfgFrm->Visible();
  return seen;
}

TEST(Startup, SaverModeMakesTheSaverWindowTheMainWindow) {
  HeadlessDriver driver;
  Observed seen;
  std::string windowClass;
  // Must come before the key at 20 ms, which closes the saver and takes its window away.
  driver.At(Ms(10), [&] {
    seen = Observe();
    windowClass = driver.FindWindow(Scrn::ScrnFrm->Handle())->style.windowClass;
  });
  driver.PressKey(Ms(20), 'A', 'a');  // ends the saver
  std::optional<platform::DriverUse> use;
  EXPECT_EQ(test::RunTrelvo(driver, {"/s"}, 0, nullptr, &use), 0);
  // An empty optional equals no value, so this also fails if the run never reported a use.
  EXPECT_EQ(use, platform::DriverUse::Saver);
  EXPECT_FALSE(driver.HitTimeLimit());
  EXPECT_EQ(seen.forms, (std::vector<std::string>{"TScrnFrm", "TCfgFrm"}));
  EXPECT_EQ(seen.mainForm, "TScrnFrm");
  EXPECT_EQ(seen.title, "Quenmar Trelvo Screen Saver");
  EXPECT_TRUE(seen.scrnVisible);
  EXPECT_FALSE(seen.cfgVisible);
  EXPECT_EQ(windowClass, "TRELVO");  // the module name
}

TEST(Startup, SettingsModeMakesTheDialogTheMainWindowAndKeepsTheTitle) {
  HeadlessDriver driver;
  Observed seen;
  platform::WindowId dialog = 0;
  platform::WindowStyle dialogWindow;
  int dialogWidth = 0;
  int dialogHeight = 0;
  driver.At(Ms(10), [&] {
    seen = Observe();
    dialog = Cfg::CfgFrm->Handle();
    dialogWindow = driver.FindWindow(dialog)->style;
    dialogWidth = Cfg::CfgFrm->ClientWidth();
    dialogHeight = Cfg::CfgFrm->ClientHeight();
  });
  // Needs the handle stored by the step at 10 ms; until then it is 0. The dialog is the main
  // window, so closing it ends the run.
  driver.At(Ms(20), [&] {
    platform::TMsg close;
    close.hwnd = dialog;
    close.message = platform::wm::Close;
    platform::Application->PostMessage(close);
  });
  std::optional<platform::DriverUse> use;
  EXPECT_EQ(test::RunTrelvo(driver, {"/C"}, 0, nullptr, &use), 0);
  EXPECT_EQ(use, platform::DriverUse::Settings);
  EXPECT_FALSE(driver.HitTimeLimit());
  EXPECT_EQ(seen.forms, (std::vector<std::string>{"TCfgFrm", "TScrnFrm"}));
  EXPECT_EQ(seen.mainForm, "TCfgFrm");
  EXPECT_EQ(seen.title, "trelvo");  // the platform's default: the executable's name
  EXPECT_FALSE(seen.scrnVisible);
  EXPECT_TRUE(seen.cfgVisible);
  EXPECT_EQ(dialogWindow.caption, "Trelvo Settings");
  EXPECT_EQ(dialogWindow.frame, platform::FrameStyle::Dialog);
  EXPECT_TRUE(dialogWindow.systemMenu);
  EXPECT_EQ(dialogWindow.windowClass, "TRELVO");
  // Its description's size, centred on the 1024 x 768 screen.
  EXPECT_EQ(dialogWindow.bounds.Width(), dialogWidth);
  EXPECT_EQ(dialogWindow.bounds.Height(), dialogHeight);
  // For the dialog's 216 x 95 this gives left 404 and top 336, the half pixel of 673 / 2 being
  // dropped.
  EXPECT_EQ(dialogWindow.bounds.left, (1024 - dialogWidth) / 2);
  EXPECT_EQ(dialogWindow.bounds.top, (768 - dialogHeight) / 2);
}

// On a screen too small for it, the dialog keeps its top-left corner on the screen, and is
// centred along any side that has room.
TEST(Startup, DialogOnAScreenSmallerThanItKeepsItsTopLeftOnTheScreen) {
  struct Case {
    int width, height;
    platform::TRect bounds;
  };
  // Bounds are left, top, right, bottom. At 400 x 60 the left is (400 - 216) / 2 = 92 and the
  // right 308, while (60 - 95) / 2 would put the top above the screen, so it is held at 0. At 100
  // x 300 it is the left that is held, and the top is (300 - 95) / 2 = 102.
  const Case cases[] = {
      {1, 1, {0, 0, 216, 95}},
      {216, 95, {0, 0, 216, 95}},
      {400, 60, {92, 0, 308, 95}},
      {100, 300, {0, 102, 216, 197}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    HeadlessDriver driver;
    // Set before the run, because the dialog is placed as the program starts.
    driver.SetScreenSize(c.width, c.height);
    platform::TRect bounds;
    driver.At(Ms(10), [&] {
      bounds = driver.FindWindow(Cfg::CfgFrm->Handle())->style.bounds;
      platform::TMsg close;
      close.hwnd = Cfg::CfgFrm->Handle();
      close.message = platform::wm::Close;
      platform::Application->PostMessage(close);
    });
    EXPECT_EQ(test::RunTrelvo(driver, {"/C"}), 0);
    EXPECT_EQ(bounds, c.bounds);
  }
}

TEST(Startup, AnotherInstanceRunningEndsAtOnceWithoutAWindow) {
  for (const char* arg : {"/S", "/C"}) {
    HeadlessDriver driver;
    int opened = 0;
    // Nothing is scripted to end this run: it has to return by itself, with exit code 0, before a
    // driver is opened or a form created.
    EXPECT_EQ(test::RunTrelvo(driver, {arg}, /*prevInstance=*/1, &opened), 0);
    EXPECT_EQ(opened, 0) << arg;
    EXPECT_EQ(driver.WindowsCreated(), 0) << arg;
    EXPECT_EQ(Scrn::ScrnFrm, nullptr);
    EXPECT_EQ(Cfg::CfgFrm, nullptr);
  }
}

TEST(Startup, SaverRunGivesTheCursorBackAtExit) {
  HeadlessDriver driver;
  // A value the count should never have, so a step that did not run cannot pass for a hidden
  // cursor.
  int countWhileShown = 99;
  driver.At(Ms(5), [&] { countWhileShown = platform::Application->CursorCount(); });
  driver.MoveMouse(Ms(50), 300, 300);
  EXPECT_EQ(test::RunTrelvo(driver, {"/S"}), 0);
  // The cursor shows while the count is 0 or more; one hide takes it from 0 to -1.
  EXPECT_EQ(countWhileShown, -1);
  // The driver outlives the application, so it can still be asked here, whereas the count had to
  // be read during the run.
  EXPECT_TRUE(driver.CursorVisible());
  EXPECT_EQ(Scrn::ScrnFrm, nullptr);  // both windows are gone with the application
}

}  // namespace
