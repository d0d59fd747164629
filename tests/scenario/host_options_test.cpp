// The host options end to end on the headless driver: which forms a run makes, and the speed it
// runs at, given the stored speed and the speed option.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/controls/application.h"
#include "saver/scrn.h"
#include "settings/cfg.h"
#include "tests/support/config_folder.h"
#include "tests/support/program_run.h"

namespace {

using platform::HeadlessDriver;
using test::Ms;

TEST(HostOptions, TheSpeedOptionOverridesTheStoredSpeedForThisRunOnly) {
  struct Case {
    std::optional<std::string> stored;
    std::vector<std::string> args;
    const char* mainForm;
    int speed;  // what the speed control holds, and what a shown saver runs at
  };
  const std::string five = "[Config]\nSpeed=5\n";
  const Case cases[] = {
      {five, {"--root"}, "TScrnFrm", 5},
      {std::nullopt, {"--root"}, "TScrnFrm", 10},
      {five, {"--root", "--speed", "3"}, "TScrnFrm", 3},
      {five, {"-window-id", "0x400007", "-speed", "1"}, "TScrnFrm", 1},
      // Clamped by the control, like a stored value out of range.
      {five, {"--root", "--speed=0"}, "TScrnFrm", 1},
      {five, {"--root", "--speed", "-4"}, "TScrnFrm", 1},
      {five, {"--root", "--speed", "11"}, "TScrnFrm", 10},
      {five, {"--root", "--speed", "99999999999"}, "TScrnFrm", 10},
      // No window named: the settings dialog, showing the speed given.
      {five, {"--speed", "2"}, "TCfgFrm", 2},
      // Not a host convention: the speed option is one of the arguments a saver run ignores.
      {five, {"/S", "--speed", "2"}, "TScrnFrm", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + " stored " + c.stored.value_or("nothing"));
    test::ConfigFolder config;
    if (c.stored) config.WriteSettings(*c.stored);
    HeadlessDriver driver;
    std::string mainForm;
    std::string title;
    int speed = 0;
    std::optional<std::uint16_t> interval;
    driver.At(Ms(10), [&] {
      mainForm = platform::Application->MainForm()->ClassName();
      title = platform::Application->Title();
      speed = Cfg::CfgFrm->spnSpeed->Value();
      if (Scrn::ScrnFrm->Visible()) interval = Scrn::ScrnFrm->tmrTick->Interval();
    });
    // A host's window that goes away ends a run in it; Esc ends a saver run and cancels the
    // dialog (in a host's window, keys are the host's).
    driver.AddHostWindow(0x400007, 640, 480);
    driver.DestroyHostWindow(Ms(20), 0x400007);
    driver.DestroyHostWindow(Ms(20), 0);
    driver.PressKey(Ms(20), platform::vk::Escape);
    EXPECT_EQ(test::RunTrelvo(driver, c.args), 0);
    EXPECT_FALSE(driver.HitTimeLimit());
    EXPECT_EQ(mainForm, c.mainForm);
    EXPECT_EQ(speed, c.speed);
    if (mainForm == "TScrnFrm") {
      EXPECT_EQ(title, "Quenmar Trelvo Screen Saver");
      EXPECT_EQ(interval, Scrn::IntervalForSpeed(c.speed));
    }
    EXPECT_EQ(config.ReadSettings(), c.stored) << "the override is never saved by itself";
  }
}

TEST(HostOptions, HelpVersionAndFaultsOpenNoDriverEvenBesideAnotherInstance) {
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  const Case cases[] = {
      {{"--help"}, 0},
      {{"--version"}, 0},
      {{"--window-id", "nope"}, 2},
      {{"--root", "--bogus"}, 2},
  };
  for (const Case& c : cases)
    for (std::uintptr_t prevInstance : {0u, 1u}) {
      SCOPED_TRACE(::testing::PrintToString(c.args) + " prevInstance " +
                   std::to_string(prevInstance));
      HeadlessDriver driver;
      int opened = 0;
      ::testing::internal::CaptureStdout();
      ::testing::internal::CaptureStderr();
      EXPECT_EQ(test::RunTrelvo(driver, c.args, prevInstance, &opened), c.code);
      std::string out = ::testing::internal::GetCapturedStdout();
      std::string err = ::testing::internal::GetCapturedStderr();
      EXPECT_EQ(opened, 0);
      EXPECT_EQ(driver.WindowsCreated(), 0);
      if (c.code == 0) {
        EXPECT_NE(out, "");
        EXPECT_EQ(err, "");
      } else {
        EXPECT_EQ(out, "");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_TRUE(err.starts_with("trelvo: ")) << err;
      }
    }
}

}  // namespace
