#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/base/types.h"

namespace platform {

// What a window or a control is, as assistive technology (a screen reader, a magnifier) names it.
enum class AccessibleRole { Frame, Dialog, Label, SpinButton, PushButton };

// What a user can do to an object besides typing into it.
enum class AccessibleAction { Press, Increment, Decrement };

struct AccessibleStates {
  bool enabled = true;
  bool visible = true;  // shown, on a window that is shown
  bool focusable = false;
  bool focused = false;
  bool isDefault = false;  // the button Enter presses
  bool active = false;     // a window that has the keyboard
  bool modal = false;
};

struct AccessibleValue {
  double current = 0;
  double minimum = 0;
  double maximum = 0;
  double step = 1;
};

// One window or control as it describes itself. The platform's forms and controls are these,
// and a driver bridges them to its system's accessibility interface, asking afresh each time:
// it keeps no copy of what they say. The objects live as their forms and controls do; a driver
// hears of their end through AccessibilityEvents::Destroyed.
class Accessible {
 public:
  virtual AccessibleRole Role() const = 0;
  // UTF-8, as a reader speaks it: a caption without its accelerator mark.
  virtual std::string AccessibleName() const = 0;
  virtual AccessibleStates States() const = 0;
  // In screen pixels (the window's origin where the system tells it, else (0, 0)).
  virtual TRect ScreenBounds() const = 0;
  // The text it shows: a label's or button's caption, an edit's contents.
  virtual std::string AccessibleText() const { return {}; }
  // Whether it holds a number in a range, and which.
  virtual bool HasValue() const { return false; }
  virtual AccessibleValue ValueRange() const { return {}; }
  // Sets the number as the control's own setter does, clamped to the range; false if refused.
  virtual bool SetAccessibleValue(double) { return false; }
  virtual std::span<const AccessibleAction> Actions() const { return {}; }
  // Runs an action: a press as the button's click, after the driver has answered (it never
  // runs inside the driver's own handling); false when it has no such action or is disabled.
  virtual bool DoAction(AccessibleAction) { return false; }
  // Gives it the keyboard, as a click would; false where it cannot take it.
  virtual bool TakeFocus() { return false; }

  // The tree: a window holds its controls, which hold nothing.
  virtual int ChildCount() const { return 0; }
  virtual Accessible* Child(int) const { return nullptr; }
  virtual Accessible* AccessibleParent() const = 0;
  // The window it is shown in (0 while there is none).
  virtual WindowId Window() const = 0;

 protected:
  ~Accessible() = default;
};

// What happens to the described objects, for a driver that tells its system. A window is
// told shown, then activated; the focus moves to a control within an active window; a value
// changes as the control shows it.
class AccessibilityEvents {
 public:
  virtual void WindowShown(Accessible& window) = 0;
  virtual void WindowHidden(Accessible& window) = 0;
  virtual void WindowActivated(Accessible& window, bool active) = 0;
  virtual void FocusChanged(Accessible& control) = 0;
  virtual void ValueChanged(Accessible& control) = 0;
  // Its name or text changed (a caption).
  virtual void NameChanged(Accessible& object) = 0;
  // It is about to go; nothing may refer to it after.
  virtual void Destroyed(Accessible& object) = 0;

 protected:
  ~AccessibilityEvents() = default;
};

// The names of the actions, as the systems' interfaces spell them.
inline const char* ActionName(AccessibleAction action) {
  switch (action) {
    case AccessibleAction::Press:
      return "press";
    case AccessibleAction::Increment:
      return "increment";
    case AccessibleAction::Decrement:
      return "decrement";
  }
  return "";
}

}  // namespace platform
