// Settings mode end to end on the headless driver: the dialog shows the stored speed, edits it
// under the speed control's rules, previews it and saves it or leaves the file alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/controls/application.h"
#include "saver/scrn.h"
#include "settings/cfg.h"
#include "tests/support/config_folder.h"
#include "tests/support/program_run.h"
#include "tests/support/refused_allocations.h"

namespace {

using platform::HeadlessDriver;
using platform::Micros;
using test::Ms;

// The cases below script the dialog through a reference to the fixture, hence public.
class SettingsDialog : public ::testing::Test {
 public:
  using Control = std::function<platform::TControl*()>;

  static platform::TControl* Speed() { return Cfg::CfgFrm->spnSpeed; }
  static platform::TControl* Ok() { return Cfg::CfgFrm->btnOK; }
  static platform::TControl* Cancel() { return Cfg::CfgFrm->btnCancel; }
  static platform::TControl* Preview() { return Cfg::CfgFrm->btnTest; }

  // A click in the middle of one of the dialog's controls, wherever the dialog was placed.
  void ClickOn(Micros time, Control control) {
    driver_->At(time, [this, time, control] {
      platform::TRect dialog = Cfg::CfgFrm->ClientBounds();
      platform::TControl* c = control();
      driver_->Click(time, dialog.left + c->Left() + c->Width() / 2,
                     dialog.top + c->Top() + c->Height() / 2);
    });
  }
  void Press(Micros time, std::uint16_t key, char typed = 0) {
    driver_->PressKey(time, key, typed);
  }
  void Type(Micros time, std::string_view text) { driver_->TypeText(time, text); }
  // Ends the preview as a user would: the mouse moves well away.
  void Dismiss(Micros time) { driver_->MoveMouse(time, 10, 10); }
  // A new run: a driver with nothing scripted.
  void Fresh() { driver_ = std::make_unique<HeadlessDriver>(); }

  static std::string SpeedText() { return Cfg::CfgFrm->spnSpeed->Text(); }

  int Run() { return test::RunTrelvo(*driver_, {}); }

  test::ConfigFolder config_;
  std::unique_ptr<HeadlessDriver> driver_ = std::make_unique<HeadlessDriver>();
};

TEST_F(SettingsDialog, ShowsTheStoredSpeedWithinItsRange) {
  struct Case {
    std::optional<std::string> file;
    const char* shown;
  };
  const Case cases[] = {
      {std::nullopt, "10"},          {"[Config]\nSpeed=0\n", "1"}, {"[Config]\nSpeed=99\n", "10"},
      {"[Config]\nSpeed=-3\n", "1"}, {"[Config]\nSpeed=5\n", "5"}, {"[Config]\nSpeed=fast\n", "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.value_or("no file"));
    test::ConfigFolder config;
    if (c.file) config.WriteSettings(*c.file);
    HeadlessDriver driver;
    std::string shown;
    bool focused = false;
    driver.At(Ms(10), [&] {
      shown = SpeedText();
      focused = Cfg::CfgFrm->spnSpeed->Focused();
    });
    driver.PressKey(Ms(20), platform::vk::Escape);
    EXPECT_EQ(test::RunTrelvo(driver, {}), 0);
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(focused);  // first in tab order
    EXPECT_EQ(config.ReadSettings(), c.file) << "only OK writes";
  }
}

TEST_F(SettingsDialog, OkSavesTheSpeedAsTheControlReadsIt) {
  struct Case {
    const char* what;
    std::function<void(SettingsDialog&)> script;  // from 10 ms on, the dialog focused on the speed
    std::int32_t saved;
  };
  const Case cases[] = {
      {"cleared, then OK clicked: empty text reads as 1",
       [](SettingsDialog& t) {
         t.Press(Ms(10), platform::vk::Back, '\b');
         t.ClickOn(Ms(20), Ok);
       },
       1},
      {"25 typed, then OK clicked: leaving the control clamps it",
       [](SettingsDialog& t) {
         t.Type(Ms(10), "25");
         t.ClickOn(Ms(20), Ok);
       },
       10},
      {"25 typed, then Enter: the focus stays, so 25 is saved",
       [](SettingsDialog& t) {
         t.Type(Ms(10), "25");
         t.Press(Ms(20), platform::vk::Return);
       },
       25},
      {"Down twice from 10, then Enter",
       [](SettingsDialog& t) {
         t.Press(Ms(10), platform::vk::Down);
         t.Press(Ms(11), platform::vk::Down);
         t.Press(Ms(20), platform::vk::Return);
       },
       8},
      {"Up at the top stays at 10",
       [](SettingsDialog& t) {
         t.Press(Ms(10), platform::vk::Up);
         t.Press(Ms(20), platform::vk::Return);
       },
       10},
      {"letters are refused, the digit stays",
       [](SettingsDialog& t) {
         t.Type(Ms(10), "4x");
         t.Press(Ms(20), platform::vk::Return);
       },
       4},
      {"Tab to OK, then Space",
       [](SettingsDialog& t) {
         t.Type(Ms(10), "6");
         t.Press(Ms(11), platform::vk::Tab, '\t');
         t.Press(Ms(20), platform::vk::Space, ' ');
       },
       6},
      {"a decimal separator reads as the minimum",
       [](SettingsDialog& t) {
         t.Type(Ms(10), "2.5");
         t.Press(Ms(20), platform::vk::Return);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(config_.SettingsFile());
    Fresh();
    c.script(*this);
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(driver_->HitTimeLimit()) << "the dialog did not close";
    EXPECT_EQ(config_.ReadSettings(), "[Config]\nSpeed=" + std::to_string(c.saved) + "\n");
  }
}

TEST_F(SettingsDialog, RefusedCharactersBeepAndChangeNothing) {
  std::string text;
  Type(Ms(10), "7a ");
  driver_->At(Ms(15), [&] { text = SpeedText(); });
  Press(Ms(20), platform::vk::Escape);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(text, "7");
  EXPECT_EQ(driver_->Beeps(), 2);
}

TEST_F(SettingsDialog, CancelEscAndCloseLeaveTheFileAsItWas) {
  const std::string stored = "; mine\r\n[Config]\r\nSpeed=4\r\n[Other]\r\nKey = kept\r\n";
  const std::function<void(SettingsDialog&)> ways[] = {
      [](SettingsDialog& t) { t.ClickOn(Ms(20), Cancel); },
      [](SettingsDialog& t) { t.Press(Ms(20), platform::vk::Escape); },
      [](SettingsDialog& t) {  // Esc with the focus on Cancel itself
        t.Press(Ms(15), platform::vk::Tab);
        t.Press(Ms(16), platform::vk::Tab);
        t.Press(Ms(20), platform::vk::Escape);
      },
      [](SettingsDialog& t) {
        t.driver_->At(Ms(20), [] {
          platform::TMsg close;
          close.hwnd = Cfg::CfgFrm->Handle();
          close.message = platform::wm::Close;
          platform::Application->PostMessage(close);
        });
      },
  };
  for (const auto& way : ways) {
    config_.WriteSettings(stored);
    Fresh();
    Type(Ms(10), "9");
    way(*this);
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(driver_->HitTimeLimit());
    EXPECT_FALSE(driver_->Stalled()) << "the dialog did not close";
    EXPECT_EQ(config_.ReadSettings(), stored);
  }
}

TEST_F(SettingsDialog, AFailedWriteShowsTheMessageAndKeepsTheDialog) {
  // A folder where the file should be: no write can succeed, not even as root.
  std::filesystem::create_directory(config_.SettingsFile());
  bool stillShown = false;
  std::string text;
  Type(Ms(10), "3");
  Press(Ms(20), platform::vk::Return);
  driver_->At(Ms(30), [&] {
    stillShown = Cfg::CfgFrm->Visible() && !platform::Application->Terminated();
    text = SpeedText();
  });
  Press(Ms(40), platform::vk::Escape);
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(driver_->ErrorBoxes().size(), 1u);
  EXPECT_EQ(driver_->ErrorBoxes()[0].text, "Unable to write to Morvalen.INI");
  EXPECT_EQ(driver_->ErrorBoxes()[0].caption, "trelvo");  // settings mode keeps the default title
  EXPECT_TRUE(stillShown);
  EXPECT_EQ(text, "3");
}

struct PreviewSeen {
  std::uint16_t interval = 0;
  bool shown = false;
  bool black = false;
  std::string speedText;
};

TEST_F(SettingsDialog, PreviewRunsTheSaverAtTheEditedSpeedAndGivesTheDialogBack) {
  PreviewSeen first;
  PreviewSeen second;
  auto look = [this](PreviewSeen& seen) {
    return [this, &seen] {
      seen.interval = Scrn::ScrnFrm->tmrTick->Interval();
      seen.shown = Scrn::ScrnFrm->Visible();
      seen.speedText = SpeedText();
    };
  };
  // 25 typed, then Preview clicked: the focus leaves the control first, so 10 and 1 ms.
  Type(Ms(10), "25");
  ClickOn(Ms(20), Preview);
  driver_->At(Ms(21), look(first));
  Dismiss(Ms(200));
  bool hookGone = false;
  int cursorCount = -1;
  bool dialogBack = false;
  driver_->At(Ms(210), [&] {
    hookGone = !platform::Application->OnMessage();
    cursorCount = platform::Application->CursorCount();
    dialogBack = platform::Application->ActiveForm() == Cfg::CfgFrm &&
                 Cfg::CfgFrm->ActiveControl() == Cfg::CfgFrm->btnTest;
  });
  // Keys now go to the dialog and close nothing: Tab wraps round to the speed, which selects
  // its text, 5 replaces it, and Preview again.
  Press(Ms(220), platform::vk::Tab, '\t');
  Type(Ms(230), "5");
  ClickOn(Ms(240), Preview);
  driver_->At(Ms(241), [&] {
    look(second)();
    const platform::PixelBuffer& pixels = Scrn::ScrnFrm->Pixels();
    second.black = pixels.PixelAt(0, 0) == 0 && pixels.PixelAt(100, 100) == 0;
  });
  Dismiss(Ms(1500));
  Press(Ms(1600), platform::vk::Escape);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(first.shown);
  EXPECT_EQ(first.interval, 1);
  EXPECT_EQ(first.speedText, "10");
  EXPECT_TRUE(hookGone);
  EXPECT_EQ(cursorCount, 0);
  EXPECT_TRUE(dialogBack);
  EXPECT_TRUE(second.shown);
  EXPECT_EQ(second.interval, 451);
  EXPECT_EQ(second.speedText, "5");
  EXPECT_TRUE(second.black);
  EXPECT_FALSE(config_.ReadSettings()) << "nothing was saved";
}

// The key that ends a preview belongs to the saver's window: Esc there is not the dialog's.
TEST_F(SettingsDialog, EscEndsThePreviewOnly) {
  ClickOn(Ms(20), Preview);
  Press(Ms(100), platform::vk::Escape);
  bool previewHidden = false;
  bool running = false;
  driver_->At(Ms(110), [&] {
    previewHidden = !Scrn::ScrnFrm->Visible();
    running = !platform::Application->Terminated() && Cfg::CfgFrm->Visible();
  });
  Press(Ms(120), platform::vk::Escape);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(previewHidden);
  EXPECT_TRUE(running);
  EXPECT_FALSE(driver_->HitTimeLimit());
}

TEST_F(SettingsDialog, PreviewThenOkSavesTheControlsSpeed) {
  Type(Ms(10), "3");
  ClickOn(Ms(20), Preview);
  Dismiss(Ms(900));
  ClickOn(Ms(950), Ok);
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(driver_->HitTimeLimit());
  EXPECT_EQ(config_.ReadSettings(), "[Config]\nSpeed=3\n");
}

// The message box is a window of its own above the dialog, which takes no input until the
// box is closed. Its one button is both default and cancel: Enter, Space and Esc all close the
// box, and only the box.
TEST_F(SettingsDialog, TheMessageBoxHoldsTheDialogUntilItIsClosed) {
  std::filesystem::create_directory(config_.SettingsFile());
  const struct {
    const char* name;
    std::uint16_t key;
  } keys[] = {
      {"Enter", platform::vk::Return},
      {"Space", platform::vk::Space},
      {"Esc", platform::vk::Escape},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.name);
    Fresh();
    driver_->SetMessageBoxesClose(false);
    Press(Ms(10), platform::vk::Return);  // OK: the save fails
    std::size_t windowsWithBox = 0;
    bool dialogEnabled = true;
    ClickOn(Ms(20), Cancel);  // refused: the dialog is disabled
    driver_->At(Ms(30), [&] {
      windowsWithBox = driver_->VisibleWindows().size();
      dialogEnabled = Cfg::CfgFrm->Enabled();
    });
    Press(Ms(40), k.key);  // the box's OK
    std::size_t windowsAfter = 0;
    bool dialogActive = false;
    driver_->At(Ms(50), [&] {
      windowsAfter = driver_->VisibleWindows().size();
      dialogActive = platform::Application->ActiveForm() == Cfg::CfgFrm && Cfg::CfgFrm->Enabled();
    });
    Press(Ms(60), platform::vk::Escape);
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(driver_->HitTimeLimit());
    EXPECT_FALSE(driver_->Stalled()) << "the dialog did not close";
    EXPECT_EQ(windowsWithBox, 2u);
    EXPECT_FALSE(dialogEnabled);
    EXPECT_EQ(windowsAfter, 1u);
    EXPECT_TRUE(dialogActive);
    EXPECT_EQ(driver_->ErrorBoxes().size(), 1u);
  }
}

// A preview whose pixels do not fit in memory does not show: the box says why, nothing draws
// behind it, and the dialog goes on once it is closed.
TEST_F(SettingsDialog, APreviewWhosePixelsCannotBeHadDoesNotShowAndTheBoxSaysWhy) {
  driver_ = std::make_unique<HeadlessDriver>(1600, 1200);
  driver_->SetMessageBoxesClose(false);
  ClickOn(Ms(20), Preview);
  bool previewShown = true;
  bool ticking = true;
  std::size_t windows = 0;
  driver_->At(Ms(100), [&] {
    previewShown = Scrn::ScrnFrm->Visible();
    ticking = Scrn::ScrnFrm->tmrTick->Enabled();
    windows = driver_->VisibleWindows().size();
  });
  Press(Ms(110), platform::vk::Return);  // the box's OK
  bool dialogBack = false;
  driver_->At(Ms(120), [&] {
    dialogBack = platform::Application->ActiveForm() == Cfg::CfgFrm && Cfg::CfgFrm->Enabled();
  });
  Press(Ms(130), platform::vk::Escape);
  {
    test::RefusedAllocations refused(4 << 20);  // the dialog's pixels fit, the screen's do not
    EXPECT_EQ(Run(), 0);
  }
  EXPECT_FALSE(previewShown);
  EXPECT_FALSE(ticking);
  EXPECT_EQ(windows, 2u) << "the dialog and the box";
  EXPECT_TRUE(dialogBack);
  EXPECT_FALSE(driver_->Stalled());
  ASSERT_EQ(driver_->ErrorBoxes().size(), 1u);
  EXPECT_EQ(driver_->ErrorBoxes()[0].text, "Not enough memory for a window of 1600 x 1200 pixels");
}

}  // namespace
