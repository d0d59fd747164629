#include "platform/drivers/win32/win32_pending.h"

#include "platform/drivers/win32/win32_colors.h"

namespace platform::win32 {

void PendingEvents::DeliverTo(DriverEvents& events) {
  if (events_.empty()) return;
  delivering_.swap(events_);
  for (const Event& event : delivering_) {
    switch (event.kind) {
      case Kind::Activated:
        events.WindowActivated(event.window, true);
        break;
      case Kind::Deactivated:
        events.WindowActivated(event.window, false);
        break;
      case Kind::ApplicationDeactivated:
        events.ApplicationDeactivated(event.window);
        break;
      case Kind::Resized:
        events.WindowResized(event.window, event.width, event.height);
        break;
      case Kind::ScreenChanged:
        events.ScreenChanged();
        break;
      case Kind::HiddenByOther:
        events.WindowHiddenByOther(event.window);
        break;
      case Kind::DestroyedByOther:
        events.WindowDestroyedByOther(event.window);
        break;
      case Kind::ScaleChanged:
        events.WindowScaleChanged(event.window, event.width, event.rect);
        break;
      case Kind::DisplayPower:
        events.DisplayPowerChanged(event.width != 0);
        break;
      case Kind::SystemColors:
        ReadSystemColors();
        events.SystemColorsChanged();
        break;
      case Kind::Post:
        events.PostMessage(event.msg);
        break;
    }
  }
  delivering_.clear();
}

}  // namespace platform::win32
