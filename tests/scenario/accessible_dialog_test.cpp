// What the settings dialog says of itself to assistive technology, on the headless driver: the
// tree of roles, names, values, states and actions that every driver's bridge reads, and the
// focus, value and window events in the order a reader hears them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/application.h"
#include "platform/controls/form.h"
#include "platform/controls/label.h"
#include "platform/core/accessible.h"
#include "saver/scrn.h"
#include "settings/cfg.h"
#include "tests/support/config_folder.h"
#include "tests/support/program_run.h"

namespace {

using platform::Accessible;
using platform::AccessibleAction;
using platform::AccessibleRole;
using platform::HeadlessDriver;
using test::Ms;

// Records each event as "kind name[=text]" of the object it names, once it is in a window: a
// bridge has nothing to tell of what is not on the screen (the loading of the description).
class Recorder final : public platform::AccessibilityEvents {
 public:
  void WindowShown(Accessible& w) override { Add("shown", w); }
  void WindowHidden(Accessible& w) override { Add("hidden", w); }
  void WindowActivated(Accessible& w, bool active) override {
    Add(active ? "activated" : "deactivated", w);
  }
  void FocusChanged(Accessible& c) override { Add("focus", c); }
  // Written out rather than passed to Add, since the text goes in as well: a speed stepped to 5 is
  // recorded as "value Speed:=5". The rule of being in a window is the same.
  void ValueChanged(Accessible& c) override {
    if (c.Window() != 0) events.push_back("value " + c.AccessibleName() + "=" + c.AccessibleText());
  }
  void NameChanged(Accessible& o) override { Add("name", o); }
  // Counts without asking for the object's name or window, so an object already out of its window
  // counts too. Kept apart from events, which leaves the order of destruction out of the
  // comparison.
  void Destroyed(Accessible&) override { ++destroyed; }

  std::vector<std::string> events;
  int destroyed = 0;

 private:
  void Add(const char* kind, Accessible& object) {
    if (object.Window() != 0) events.push_back(std::string(kind) + " " + object.AccessibleName());
  }
};

// Each test first schedules its steps on driver_ at virtual times, then calls Run(), which goes
// through the whole program and returns once the dialog has closed. What is scheduled must
// therefore end in a key or press that closes it, such as Escape or OK.
class AccessibleDialog : public ::testing::Test {
 protected:
  // The empty list means no command-line arguments; the tests expect the result, the program's
  // exit code, to be 0.
  int Run() { return test::RunTrelvo(driver_, {}); }

  test::ConfigFolder config_;
  HeadlessDriver driver_;
  Recorder recorder_;
};

TEST_F(AccessibleDialog, DescribesItsControls) {
  config_.WriteSettings("[Config]\nSpeed=4\n");
  // Copies of what a control said. The controls are destroyed before Run() returns, so the
  // comparison afterwards cannot go back to them.
  struct Seen {
    AccessibleRole role;
    std::string name;
    std::string text;
    bool focusable, focused, isDefault, enabled, visible;
    std::vector<AccessibleAction> actions;
  };
  std::vector<Seen> seen;
  AccessibleRole dialogRole{};
  std::string dialogName;
  platform::AccessibleStates dialogStates;
  platform::AccessibleValue speed;
  platform::TRect speedBounds, dialogBounds;
  // The form exists only during the run, so Cfg::CfgFrm is read inside the callback: at 10 ms the
  // dialog is open, and the Escape at 20 ms has not yet closed it.
  driver_.At(Ms(10), [&] {
    Accessible& dialog = *Cfg::CfgFrm;
    dialogRole = dialog.Role();
    dialogName = dialog.AccessibleName();
    dialogStates = dialog.States();
    dialogBounds = dialog.ScreenBounds();
    for (int i = 0; i < dialog.ChildCount(); ++i) {
      Accessible& c = *dialog.Child(i);
      EXPECT_EQ(c.AccessibleParent(), &dialog);
      EXPECT_EQ(c.Window(), Cfg::CfgFrm->Handle());
      auto s = c.States();
      // Filled by position, so the order here must follow the members of Seen; four of the values
      // are plain bools, and two swapped ones would still compile.
      seen.push_back({c.Role(), c.AccessibleName(), c.AccessibleText(), s.focusable, s.focused,
                      s.isDefault, s.enabled, s.visible,
                      std::vector<AccessibleAction>(c.Actions().begin(), c.Actions().end())});
    }
    // One past the last index gives null, so a caller may walk the children until it meets one.
    EXPECT_EQ(dialog.Child(dialog.ChildCount()), nullptr);
    speed = Cfg::CfgFrm->spnSpeed->ValueRange();
    speedBounds = Cfg::CfgFrm->spnSpeed->ScreenBounds();
  });
  driver_.PressKey(Ms(20), platform::vk::Escape);
  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(dialogRole, AccessibleRole::Dialog);
  EXPECT_EQ(dialogName, "Trelvo Settings");
  EXPECT_TRUE(dialogStates.active && dialogStates.visible && dialogStates.enabled);
  EXPECT_FALSE(dialogStates.focusable) << "its controls take the keyboard";
  using A = AccessibleAction;
  using R = AccessibleRole;
  // Named vectors, because Want keeps only references to them: they have to live as long as the
  // table does.
  const std::vector<A> none, press{A::Press}, spin{A::Increment, A::Decrement};
  // Stops the test here on a wrong count, because the loop below indexes want by the position in
  // seen and a sixth control would read past its end.
  ASSERT_EQ(seen.size(), 5u);
  struct Want {
    R role;
    const char* name;
    const char* text;
    bool focusable, focused, isDefault;
    const std::vector<A>& actions;
  };
  // In the order the dialog gives its children. The spin button's name is its label's caption and
  // its text the number, while a button's name and text are the same. Focus and default are
  // separate: the dialog opens with the focus on the speed, yet OK is the default.
  const Want want[] = {
      {R::Label, "Speed:", "Speed:", false, false, false, none},
      {R::SpinButton, "Speed:", "4", true, true, false, spin},
      {R::PushButton, "OK", "OK", true, false, true, press},
      {R::PushButton, "Cancel", "Cancel", true, false, false, press},
      {R::PushButton, "Preview", "Preview", true, false, false, press},
  };
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(seen[i].role, want[i].role);
    EXPECT_EQ(seen[i].name, want[i].name);
    EXPECT_EQ(seen[i].text, want[i].text);
    EXPECT_EQ(seen[i].focusable, want[i].focusable);
    EXPECT_EQ(seen[i].focused, want[i].focused);
    EXPECT_EQ(seen[i].isDefault, want[i].isDefault);
    EXPECT_TRUE(seen[i].enabled && seen[i].visible);
    EXPECT_EQ(seen[i].actions, want[i].actions);
  }
  EXPECT_EQ(speed.current, 4);
  EXPECT_EQ(speed.minimum, 1);
  EXPECT_EQ(speed.maximum, 10);
  EXPECT_EQ(speed.step, 1);
  // The control's place on the screen: the dialog's client corner plus its design bounds.
  EXPECT_EQ(speedBounds.left - dialogBounds.left, 68);
  // Taken as a difference from the dialog's corner, so the result does not depend on where the
  // dialog opens.
  EXPECT_EQ(speedBounds.top - dialogBounds.top, 8);
  EXPECT_EQ(speedBounds.Width(), 45);
  EXPECT_EQ(speedBounds.Height(), 26);
}

// Tab order, typing and the arrows as a reader hears them, then the window going.
TEST_F(AccessibleDialog, TellsFocusValueAndWindowEventsInOrder) {
  config_.WriteSettings("[Config]\nSpeed=4\n");
  // Set before the run, or the three events of the opening would be missed. The driver is handed a
  // pointer, so the recorder has to outlast the run, as a member of the fixture does.
  driver_.SetAccessibility(&recorder_);
  // A mark between the events of the opening and those the keys cause, the first of which comes at
  // 10 ms.
  driver_.At(Ms(5), [&] { recorder_.events.push_back("--"); });
  // One step up from the 4 in the file, giving 5 and a single value event.
  driver_.PressKey(Ms(10), platform::vk::Up);
  driver_.PressKey(Ms(20), platform::vk::Tab);
  driver_.PressKey(Ms(30), platform::vk::Tab);
  driver_.PressKey(Ms(40), platform::vk::Tab);
  driver_.PressKey(Ms(50), platform::vk::Tab);  // round to the speed again
  driver_.TypeText(Ms(60), "9");                // the selection is replaced
  driver_.PressKey(Ms(70), platform::vk::Escape);
  EXPECT_EQ(Run(), 0);
  const std::vector<std::string> want = {
      "shown Trelvo Settings",  "activated Trelvo Settings",
      "focus Speed:",           "--",
      "value Speed:=5",         "focus OK",
      "focus Cancel",           "focus Preview",
      "focus Speed:",           "value Speed:=9",
      "hidden Trelvo Settings", "deactivated Trelvo Settings",
  };
  // Compares the whole list, so an extra or repeated event fails the test as much as a missing
  // one.
  EXPECT_EQ(recorder_.events, want);
  EXPECT_EQ(recorder_.destroyed, 7) << "both forms and the dialog's five controls";
}

// What a reader does: set the value, step it, give the focus, press a button. The presses run
// from the loop after the request, never inside it.
TEST_F(AccessibleDialog, ActsAsTheControlsDo) {
  config_.WriteSettings("[Config]\nSpeed=4\n");
  // setOutOfRange and labelActs start as the opposite of what is expected, so a callback that
  // never ran would fail the test.
  bool setOutOfRange = false, pressedNow = true, labelActs = true;
  std::string afterSet, afterStep, focusedAfter;
  driver_.At(Ms(10), [&] {
    auto* spin = Cfg::CfgFrm->spnSpeed;
    EXPECT_TRUE(spin->SetAccessibleValue(7));
    afterSet = spin->Text();
    // 25 is above the maximum of 10: the request is still accepted, and the control ends at 10.
    setOutOfRange = spin->SetAccessibleValue(25) && spin->Text() == "10";
    // Back inside the range, so that the step down has a known result, 7 to 6.
    EXPECT_TRUE(spin->SetAccessibleValue(7));
    EXPECT_TRUE(spin->DoAction(AccessibleAction::Decrement));
    // A spin button offers only the two steps, and an action it does not offer is refused.
    EXPECT_FALSE(spin->DoAction(AccessibleAction::Press));
    labelActs =
        Cfg::CfgFrm->Label3->DoAction(AccessibleAction::Press) || Cfg::CfgFrm->Label3->TakeFocus();
  });
  driver_.At(Ms(20), [&] {
    afterStep = Cfg::CfgFrm->spnSpeed->Text();
    // The focus goes to Cancel and OK is pressed all the same: an action works on its own control,
    // wherever the focus is. No Escape is scheduled in this test, as OK's press closes the dialog.
    EXPECT_TRUE(Cfg::CfgFrm->btnCancel->TakeFocus());
    focusedAfter = Cfg::CfgFrm->ActiveControl()->AccessibleName();
    // OK's press: the dialog is still open as the request is answered.
    EXPECT_TRUE(Cfg::CfgFrm->btnOK->DoAction(AccessibleAction::Press));
    pressedNow = config_.ReadSettings().has_value();
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(afterSet, "7");
  EXPECT_TRUE(setOutOfRange) << "clamped as the control's own setter clamps";
  EXPECT_EQ(afterStep, "6");
  EXPECT_FALSE(labelActs);
  EXPECT_EQ(focusedAfter, "Cancel");
  EXPECT_TRUE(pressedNow) << "the file was written before the press";
  // The 4 of the file has become 6: set to 7, then one step down.
  EXPECT_EQ(config_.ReadSettings(), "[Config]\nSpeed=6\n") << "OK's press saves as OK does";
}

// No settings are written first, so finding none after the Escape shows that nothing was saved on
// the way.
TEST_F(AccessibleDialog, DisabledControlsRefuseActions) {
  driver_.At(Ms(10), [&] {
    Cfg::CfgFrm->btnTest->SetEnabled(false);
    Cfg::CfgFrm->spnSpeed->SetEnabled(false);
    EXPECT_FALSE(Cfg::CfgFrm->btnTest->States().enabled);
    EXPECT_FALSE(Cfg::CfgFrm->btnTest->DoAction(AccessibleAction::Press));
    EXPECT_FALSE(Cfg::CfgFrm->spnSpeed->SetAccessibleValue(3));
    EXPECT_FALSE(Cfg::CfgFrm->spnSpeed->DoAction(AccessibleAction::Increment));
    EXPECT_FALSE(Cfg::CfgFrm->spnSpeed->TakeFocus());
  });
  driver_.PressKey(Ms(20), platform::vk::Escape);
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(config_.ReadSettings().has_value());
}

// A single mark is dropped wherever it stands, a doubled one becomes one "&", and one at the very
// end, with no letter to mark, stays. An empty caption stays empty.
TEST(AccessibleCaption, LosesItsAcceleratorMark) {
  const std::pair<const char*, const char*> cases[] = {
      {"&OK", "OK"}, {"Pre&view", "Preview"}, {"A && B", "A & B"}, {"End&", "End&"}, {"", ""}};
  for (const auto& [caption, name] : cases)
    EXPECT_EQ(platform::WithoutAccelerator(caption), name) << caption;
}

}  // namespace
