#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/driver.h"

namespace platform::win32 {

// What the system told a window procedure, kept for the next pump. Win32 sends activation,
// sizing and closing synchronously from inside ShowWindow, SetWindowPos, DestroyWindow and the
// like, which the platform calls from its own handlers: delivering them there would run one
// handler inside another. Recorded here, they reach the platform in order from the pump, after
// the call that caused them has returned.
class PendingEvents {
 public:
  enum class Kind {
    Activated,
    Deactivated,
    ApplicationDeactivated,
    Resized,
    ScreenChanged,
    HiddenByOther,
    DestroyedByOther,
    ScaleChanged,  // to a monitor of `width` pixels per inch, the client area suggested at `rect`
    DisplayPower,  // `width`: 1 for on
    SystemColors,  // a theme changed them
    Post,          // a message for the queue (a close request)
  };
  struct Event {
    Kind kind = Kind::Post;
    WindowId window = 0;
    int width = 0;
    int height = 0;
    TRect rect;
    TMsg msg;
  };

  PendingEvents() {
    events_.reserve(64);
    delivering_.reserve(64);
  }

  void Add(const Event& event) { events_.push_back(event); }
  bool Empty() const { return events_.empty(); }

  // Hands over what was recorded before the call. What the platform's handlers cause while this
  // runs is recorded behind it and waits for the next call, so a window that keeps answering
  // one activation with another cannot hold the loop here.
  void DeliverTo(DriverEvents& events);

 private:
  std::vector<Event> events_;
  std::vector<Event> delivering_;
};

}  // namespace platform::win32
