#include "platform/drivers/x11/x11_grab.h"

#include <cerrno>
#include <cstdio>

namespace platform::x11 {

namespace {

constexpr unsigned kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
// How long a grab may be missing before the user is told: a menu or a hot key lets go sooner.
constexpr Micros kTellAfter = 1000 * 1000;

}  // namespace

bool InputGrab::Take(Window window, Cursor cursor, Micros now) {
  if (connection_.Lost()) return false;
  Display* display = connection_.Get();
  // Events inside our own windows still go to them; everything else comes to this window.
  if (!keyboard_)
    keyboard_ = XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeAsync, CurrentTime) ==
                GrabSuccess;
  if (!pointer_)
    pointer_ = XGrabPointer(display, window, True, kPointerEvents, GrabModeAsync, GrabModeAsync,
                            None, cursor, CurrentTime) == GrabSuccess;
  if (keyboard_ && pointer_) return true;
  if (connection_.Lost()) return false;
  if (missingSince_ < 0) missingSince_ = now;
  if (!told_ && now - missingSince_ >= kTellAfter) {
    told_ = true;
    std::fprintf(stderr,
                 "%s: another client holds the %s; input may go elsewhere until it lets go\n",
                 program_invocation_short_name, keyboard_ ? "pointer" : "keyboard");
  }
  return false;
}

void InputGrab::Release() {
  if ((keyboard_ || pointer_) && !connection_.Lost()) {
    if (keyboard_) XUngrabKeyboard(connection_.Get(), CurrentTime);
    if (pointer_) XUngrabPointer(connection_.Get(), CurrentTime);
    XFlush(connection_.Get());
  }
  Forget();
}

void InputGrab::Forget() {
  keyboard_ = false;
  pointer_ = false;
  missingSince_ = -1;
  told_ = false;
}

void InputGrab::SetCursor(Cursor cursor) {
  // The request replaces the event mask too, so the one from Take is repeated.
  if (pointer_ && !connection_.Lost())
    XChangeActivePointerGrab(connection_.Get(), kPointerEvents, cursor, CurrentTime);
}

}  // namespace platform::x11
