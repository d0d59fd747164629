#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "platform/core/accessible.h"

namespace platform::win32 {

// The program's windows and controls to Active Accessibility (MSAA): a window's client is an
// IAccessible whose children are its controls, as simple elements numbered from 1 in the
// window's order. Readers (Narrator, NVDA, the Magnifier) get it from WM_GETOBJECT and hear the
// focus and value changes as WinEvents. oleacc and oleaut32 are loaded at the first request:
// the saver, which no reader asks about, never loads them.
class MsaaAccess final : public AccessibilityEvents {
 public:
  // `handleOf` gives a window's HWND, null for one not there.
  explicit MsaaAccess(std::function<void*(WindowId)> handleOf) : handleOf_(std::move(handleOf)) {}

  // WM_GETOBJECT's answer for the client of `window`: an LRESULT, 0 when there is none.
  std::intptr_t Answer(WindowId window, std::uintptr_t wParam);

  void WindowShown(Accessible& window) override;
  void WindowHidden(Accessible& window) override;
  // A window without controls (the saver's) has the focus itself once active.
  void WindowActivated(Accessible& window, bool active) override;
  void FocusChanged(Accessible& control) override;
  void ValueChanged(Accessible& control) override;
  void NameChanged(Accessible& object) override;
  void Destroyed(Accessible& object) override;

  // The shown window's description, null for none: for the objects handed out, which outlive
  // neither the window nor its controls in what they tell.
  Accessible* Find(WindowId window) const;
  void* HandleOf(WindowId window) const { return handleOf_(window); }

 private:
  void Notify(unsigned event, Accessible& object);

  std::function<void*(WindowId)> handleOf_;
  std::map<WindowId, Accessible*> windows_;
};

}  // namespace platform::win32
