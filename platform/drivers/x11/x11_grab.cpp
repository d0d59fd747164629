/*
 * Takes the keyboard and then the pointer for one window, trying repeatedly while another client
 * holds them. Each device has its own flag, so a repeated Take asks just for what is missing and
 * Release gives back just what is held.
 */
#include "platform/drivers/x11/x11_grab.h"

#include <time.h>

#include <cstdio>

namespace platform::x11 {

namespace {

constexpr int kTries = 100;
constexpr long kRetryNs = 10 * 1000 * 1000;
constexpr unsigned kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

template <typename TryGrab>
bool Retry(Connection& connection, TryGrab tryGrab) {
  // A refused device costs up to 100 pauses of 10 ms, about a second, during which the calling
  // thread sleeps; a lost connection ends the attempts early.
  for (int i = 0; i < kTries && !connection.Lost(); ++i) {
    if (tryGrab() == GrabSuccess) return true;
    timespec pause{0, kRetryNs};
    nanosleep(&pause, nullptr);
  }
  return false;
}

}  // namespace

void InputGrab::Take(Window window, Cursor cursor) {
  Display* display = connection_.Get();
  // Events inside our own windows still go to them; everything else comes to this window.
  if (!keyboard_)
    keyboard_ = Retry(connection_, [&] {
      return XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    });
  if (!pointer_)
    pointer_ = Retry(connection_, [&] {
      return XGrabPointer(display, window, True, kPointerEvents, GrabModeAsync, GrabModeAsync, None,
                          cursor, CurrentTime);
    });
  if ((!keyboard_ || !pointer_) && !connection_.Lost())
    std::fprintf(stderr, "%s: another client holds the %s; input may go elsewhere\n",
                 program_invocation_short_name, keyboard_ ? "pointer" : "keyboard");
}

void InputGrab::Release() {
  if (!keyboard_ && !pointer_) return;
  if (!connection_.Lost()) {
    if (keyboard_) XUngrabKeyboard(connection_.Get(), CurrentTime);
    if (pointer_) XUngrabPointer(connection_.Get(), CurrentTime);
    // Flushed so that other clients get their input back now, not whenever the next request goes
    // out.
    XFlush(connection_.Get());
  }
  keyboard_ = false;
  pointer_ = false;
}

void InputGrab::SetCursor(Cursor cursor) {
  // The request replaces the event mask too, so the one from Take is repeated.
  if (pointer_ && !connection_.Lost())
    XChangeActivePointerGrab(connection_.Get(), kPointerEvents, cursor, CurrentTime);
}

}  // namespace platform::x11
