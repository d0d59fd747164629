#pragma once

#include "platform/drivers/x11/x11_xlib.h"

#include "platform/base/types.h"

namespace platform::x11 {

// Whether the server's screens are lit, by its display power management (DPMS): on, or in
// standby, suspended or off, which all show nothing. A server of version 1.2 or later says when
// the level changes; an older one is asked, at most once a period, while someone waits on it.
// Without the extension, or with power management disabled, the screens are always on.
class DisplayPower {
 public:
  static constexpr Micros kAskPeriod = 1000 * 1000;

  // Asks the server once, and for its word on each change where it can give it.
  explicit DisplayPower(Display* display);

  bool On() const { return on_; }
  // Whether the event is the server's word that the level changed.
  bool IsChange(const XEvent& event) const;
  // Asks the server for the level; true when it is other than it was.
  bool Ask();
  // When an older server is to be asked next, kForever where it says changes itself.
  Micros NextAsk() const { return polled_ ? askedAt_ + kAskPeriod : kForever; }
  // Asks an older server when the period since the last time is over; true on a change.
  bool AskWhenDue(Micros now);

 private:
  Display* display_;
  int opcode_ = 0;
  bool present_ = false;
  bool polled_ = false;  // no events: an older server
  bool on_ = true;
  Micros askedAt_ = 0;
};

}  // namespace platform::x11
