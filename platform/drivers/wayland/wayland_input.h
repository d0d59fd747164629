#pragma once

#include "platform/drivers/wayland/wayland_protocols.h"

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstdint>
#include <functional>

#include "platform/core/driver.h"
#include "platform/core/input_messages.h"
#include "platform/posix/clock.h"

namespace platform::wayland {

// The seat's pointer and keyboard as the platform's queued messages.
//
// Wayland tells no client where the pointer is until it enters one of the client's surfaces,
// and an enter may not tell it right: a compositor that animates a new window (mutter scales it
// up as it opens) reports the enter against the window as it is drawn at that moment, tens of
// pixels off where the pointer lies on the window as it finally stands, and sends no correction.
// A motion is reported against the window as it stands when the pointer moves. The rule here:
// the position is where the last enter or motion put it, in screen coordinates (surface-local
// plus the surface's place in the layout), but known (CursorKnown) only from a motion over a
// surface whose place on the screen is ours to know (not a toplevel's), until the next enter.
// An enter posts no move, the first motion after it is where later moves are measured from; but
// one read with the leave of another of our surfaces, where the pointer was known, is a motion
// across them and posts its move.
class Input {
 public:
  // A surface of ours: the window it belongs to, and where its corner lies on the screen.
  struct Target {
    WindowId window = 0;
    TPoint screenOrigin;
    TPoint clientOrigin;   // the window's client area's corner on the screen
    double scale = 1;      // screen pixels per unit of the surface's own coordinates
    bool placed = true;    // its place on the screen is known (false: a toplevel's, a guess)
    bool caption = false;  // a window's own title bar, whose input is the window's to handle
  };
  using Finder = std::function<bool(const wl_surface* surface, Target& target)>;

  Input(wl_seat* seat, Clock& clock, Finder find);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The seat's capabilities, as it says them: a pointer and a keyboard taken or let go.
  // `meanwhile`: they changed while we run, so a keyboard taken now was plugged in since, and
  // the keys it holds as it first enters were pressed since.
  void SetCapabilities(std::uint32_t capabilities, bool meanwhile);

  // Where messages go while the pump dispatches; nullptr drops them.
  void SetEvents(DriverEvents* events) { events_ = events; }

  TPoint CursorPos() const { return cursor_; }
  bool CursorKnown() const { return cursorKnown_; }
  void SetCursorVisible(bool visible);
  std::uint8_t TypedBy(const TMsg& keyDown) const;

  // The keyboard left our surfaces and has not come back within the events read together: the
  // window it left, once; 0 otherwise, and when the keyboard itself went away.
  WindowId TakeDeactivated();
  // The window whose surface has the keyboard; 0 when no surface of ours has it.
  WindowId KeyboardWindow() const { return keyboardSurface_ ? keyboardTarget_.window : 0; }
  // A held key repeats as the compositor's repeat_info says, by the driver's clock: when the
  // next repeat falls due (kForever: none), and the repeats due by `now` posted.
  Micros RepeatDeadline() const { return repeatAt_; }
  void Repeat(Micros now);

  // The events read together have been handled: an enter after this crosses from nowhere.
  void EventsHandled() { crossing_ = false; }
  // A surface of ours is going: it has neither the pointer nor the keyboard any more.
  void SurfaceGone(const wl_surface* surface);

  // The window that takes the keys the compositor sends to `window`'s surface: another one
  // shown over it, or itself. That window is the one told it is active.
  std::function<WindowId(WindowId window)> keysFor;
  // The left button pressed (`press`) or released at (x, y) of a window's caption, in its
  // units, with the event's serial; a release at (-1, -1) when the pointer leaves the caption.
  // Nothing there is a message.
  std::function<void(WindowId window, double x, double y, bool press, std::uint32_t serial)>
      onCaption;
  // Tells the windows when the one that takes the keys has changed since (while the pump
  // dispatches: only then do messages go anywhere).
  void Refocus();

 private:
  static void PointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial,
                           wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
  static void PointerLeave(void* data, wl_pointer* pointer, std::uint32_t serial,
                           wl_surface* surface);
  static void PointerMotion(void* data, wl_pointer* pointer, std::uint32_t time, wl_fixed_t x,
                            wl_fixed_t y);
  static void PointerButton(void* data, wl_pointer* pointer, std::uint32_t serial,
                            std::uint32_t time, std::uint32_t button, std::uint32_t state);

  static void Keymap(void* data, wl_keyboard* keyboard, std::uint32_t format, int fd,
                     std::uint32_t size);
  static void KeyboardEnter(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                            wl_surface* surface, wl_array* keys);
  static void KeyboardLeave(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                            wl_surface* surface);
  static void Key(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t time,
                  std::uint32_t key, std::uint32_t state);
  static void Modifiers(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                        std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                        std::uint32_t group);
  static void RepeatInfo(void* data, wl_keyboard* keyboard, std::int32_t rate, std::int32_t delay);

  InputOrigin Origin(WindowId window) const;
  void Post(const TMsg& msg);
  void PointerAt(wl_fixed_t x, wl_fixed_t y);
  // A mouse move to where the pointer is now, to the window under it.
  void PostMove();
  std::uint16_t MouseFlags() const;
  bool ModifierActive(const char* name) const;
  void HideCursor();

  wl_seat* seat_;
  Clock& clock_;
  Finder find_;
  DriverEvents* events_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  xkb_context* xkb_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;

  const wl_surface* pointerSurface_ = nullptr;  // ours, while the pointer is over it
  Target pointerTarget_;
  std::uint32_t enterSerial_ = 0;
  TPoint cursor_;
  bool cursorKnown_ = false;
  bool crossing_ = false;  // it left a surface of ours where it was known, in this batch
  bool cursorVisible_ = true;
  double captionX_ = 0;  // where the pointer is on a caption, in its units
  double captionY_ = 0;
  std::uint16_t buttons_ = 0;  // mk:: flags of the buttons held

  const wl_surface* keyboardSurface_ = nullptr;
  bool keyboardNew_ = false;  // came while we run, and not yet entered any surface of ours
  Target keyboardTarget_;
  WindowId focused_ = 0;  // the window told it is active, which takes the keys
  WindowId left_ = 0;     // the window the keyboard last left, until it comes back or is reported
  KeyMessages keys_;
  std::array<std::uint8_t, 256> typed_{};  // by scan code: what its last press typed

  int repeatRate_ = 0;   // keys a second; 0: no repeat
  int repeatDelay_ = 0;  // milliseconds before the first
  Micros repeatAt_ = kForever;
  std::uint32_t repeatKey_ = 0;  // the kernel's code of the key that repeats
  WindowId repeatWindow_ = 0;    // where its presses go
  KeyInput repeatInput_;         // its key-down
};

}  // namespace platform::wayland
