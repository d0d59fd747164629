#pragma once

#include <bitset>
#include <cstdint>

#include "platform/base/types.h"
#include "platform/core/messages.h"

namespace platform {

// Every driver's key and mouse messages are made here, from what it reads of its system, so
// that the messages mean the same on every system.

// What every input message carries besides its own: its window, when it came (milliseconds,
// wrapping) and where the cursor was then, in screen coordinates.
struct InputOrigin {
  WindowId window = 0;
  std::uint32_t time = 0;
  TPoint cursor;
};

// A key going down or up, as a driver reads it.
struct KeyInput {
  std::uint16_t virtualKey = 0;
  std::uint8_t scanCode = 0;  // the keyboard's own number for the key
  bool down = true;
  // Alt was held, by the system's modifier state as the key went down or up (before the
  // event: releasing Alt itself still has it held).
  bool altHeld = false;
};

// Key messages, with which keys are down: a key pressed again before it is released is a
// repeat. A key with Alt held, or Alt itself going down, is a system key (SysKeyDown,
// SysKeyUp), which the dialog keys and the saver leave to the system.
class KeyMessages {
 public:
  TMsg Make(const InputOrigin& origin, const KeyInput& key);
  // Keys released while the program was not looking must not count as held.
  void ForgetHeld() { down_.reset(); }

 private:
  std::bitset<256> down_;  // by scan code
};

enum class MouseButton { Left, Middle, Right };

// The mk:: flag of a button.
std::uint16_t ButtonFlag(MouseButton button);

// A mouse move to (x, y), the window's client coordinates; `held` the mk:: flags.
TMsg MouseMoveMessage(const InputOrigin& origin, std::uint16_t held, int x, int y);
// A button going down or up at (x, y). The message carries the flags as they are after it,
// whether `held` says them before or after: the button's own flag set for a press, clear for
// a release.
TMsg MouseButtonMessage(const InputOrigin& origin, MouseButton button, bool down,
                        std::uint16_t held, int x, int y);
// A touch or a pen down at (x, y), or a pen coming into range there: PointerDown, which the
// systems without touch messages of their own post before the mouse messages it stands for.
TMsg PointerDownMessage(const InputOrigin& origin, int x, int y);

}  // namespace platform
