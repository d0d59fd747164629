/*
 * Keeps a map from window ids to the descriptions of shown windows and turns focus, value and name
 * changes into WinEvents. WindowShown enters a window, WindowHidden or Destroyed takes it out. In
 * between, Notify climbs from the changed object to its topmost parent, checks it against the map
 * and raises the event on the window's HWND with the child's number. Answer consults the same map
 * before a client object is made for a reader.
 */
#include "platform/drivers/win32/win32_msaa.h"

#include "platform/win32/windows_api.h"

#include <oleacc.h>

#include "platform/drivers/win32/win32_msaa_object.h"

namespace platform::win32 {

namespace {

// A control's number among the window's children, from 1; CHILDID_SELF for the window.
LONG ChildId(Accessible& object) {
  Accessible* window = object.AccessibleParent();
  if (!window) return CHILDID_SELF;
  for (int i = 0; i < window->ChildCount(); ++i)
    if (window->Child(i) == &object) return i + 1;
  return CHILDID_SELF;
}

Accessible& WindowOf(Accessible& object) {
  Accessible* window = &object;
  while (window->AccessibleParent())
    window = window->AccessibleParent();
  return *window;
}

}  // namespace

std::intptr_t MsaaAccess::Answer(WindowId window, std::uintptr_t wParam) {
  if (!Find(window)) return 0;
  return ClientObjectResult(*this, window, wParam);
}

Accessible* MsaaAccess::Find(WindowId window) const {
  auto found = windows_.find(window);
  return found == windows_.end() ? nullptr : found->second;
}

void MsaaAccess::Notify(unsigned event, Accessible& object) {
  Accessible& window = WindowOf(object);
  // The map must hold this very object under its id, so changes in a window not yet shown, or
  // hidden again, raise nothing.
  if (Find(window.Window()) != &window) return;
  if (void* hwnd = handleOf_(window.Window()))
    NotifyWinEvent(event, static_cast<HWND>(hwnd), OBJID_CLIENT, ChildId(object));
}

void MsaaAccess::WindowShown(Accessible& window) {
  if (window.Window() != 0) windows_[window.Window()] = &window;
}

void MsaaAccess::WindowHidden(Accessible& window) {
  windows_.erase(window.Window());
}

void MsaaAccess::WindowActivated(Accessible& window, bool active) {
  if (active && window.States().focusable) Notify(EVENT_OBJECT_FOCUS, window);
}

void MsaaAccess::FocusChanged(Accessible& control) {
  Notify(EVENT_OBJECT_FOCUS, control);
}

void MsaaAccess::ValueChanged(Accessible& control) {
  Notify(EVENT_OBJECT_VALUECHANGE, control);
}

void MsaaAccess::NameChanged(Accessible& object) {
  Notify(EVENT_OBJECT_NAMECHANGE, object);
}

void MsaaAccess::Destroyed(Accessible& object) {
  // Matches by pointer, so an object that was never entered removes nothing.
  std::erase_if(windows_, [&object](const auto& entry) { return entry.second == &object; });
}

}  // namespace platform::win32
