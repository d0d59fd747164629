#pragma once

#include "platform/drivers/x11/x11_xlib.h"

#include "platform/base/types.h"

namespace platform::x11 {

// Whether the server's screens are lit, by its display power management (DPMS): on, or in
// standby, suspended or off, which all show nothing. Where the server takes the request for its
// word on each change (version 1.2), it says when the level changes; elsewhere (an older server,
// or one that reports 1.2 but refuses the request) it is asked, while someone waits on it: once
// a second while lit, so that the drawing stops soon after the screens go off, and once every
// few seconds while off, when that is the waiting saver's only wake-up. Input that comes while
// off is the usual way back on, and is answered at once. Without the extension, or with power
// management disabled, the screens are always on.
class DisplayPower {
 public:
  static constexpr Micros kAskPeriodLit = 1000 * 1000;
  static constexpr Micros kAskPeriodOff = 3000 * 1000;
  // Asks the server to say each change; true where it took the request.
  using SelectChanges = bool (*)(Display* display, int opcode);

  // Asks the server once, and for its word on each change where it gives it.
  explicit DisplayPower(Display* display, SelectChanges select = Select);

  bool On() const { return on_; }
  // Whether the server's word comes on each change, so that it is never asked unbidden.
  bool Told() const { return told_; }
  // Whether the event is the server's word that the level changed.
  bool IsChange(const XEvent& event) const;
  // Asks the server for the level; true when it is other than it was.
  bool Ask();
  // When the server is to be asked next, kForever where it says changes itself.
  Micros NextAsk() const;
  // Asks the server when it is due; true on a change.
  bool AskWhenDue(Micros now);
  // Something came in from the server while the screens were off, such as input, which lights
  // them: asked at once rather than when due. True on a change.
  bool AskAfterEvent(Micros now);

  // Sends the request and waits for its answer, with a handler that takes that request's
  // error and hands every other one to the handler before it.
  static bool Select(Display* display, int opcode);

 private:
  Display* display_;
  int opcode_ = 0;
  bool present_ = false;
  bool told_ = false;
  bool on_ = true;
  Micros askedAt_ = 0;
};

}  // namespace platform::x11
