#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/types.h"
#include "platform/core/accessible.h"
#include "platform/core/messages.h"
#include "platform/graphics/dirty_region.h"

namespace platform {

class PixelBuffer;
class TBitmap;
class TextService;

enum class FrameStyle { None, Dialog, Sizeable };

// What a form asks of the native window that shows it. What the window does is asked for
// explicitly here, never inferred from its look.
struct WindowStyle {
  std::string caption;  // UTF-8
  TRect bounds;         // client area, screen coordinates
  FrameStyle frame = FrameStyle::Sizeable;
  bool stayOnTop = false;  // above ordinary windows, as far as the window manager goes
  // Exclusive input: while shown, the window lies above every other client's windows, raised
  // again whenever one comes over it, and holds the keyboard and the pointer. Of the program's
  // own windows only those that lie over it (`over`) come above it.
  bool exclusive = false;
  // The program's own window this one lies over (0: none), as a message box over the saver: it
  // stays above that window while both show. Which window lies over which is said here alone,
  // never inferred from the order the windows were shown in.
  WindowId over = 0;
  bool systemMenu = true;         // a Close box; minimise and maximise boxes are never offered
  TColor background = 0;          // what shows where the pixels have not been drawn on
  const TBitmap* icon = nullptr;  // the application's icon, for frames that show one
  std::string windowClass;        // the application's module name; empty: the driver's choice
  // Another program's window this one belongs to, by its native id (0: none): it stays above
  // that window, where the system has owners (Windows).
  std::uint64_t owner = 0;
};

// How the driver hands native happenings back, only from inside Pump. Each is answered on the
// floor whose rule it concerns: the message loop (core/) answers those of the queue and the
// timers, PostMessage and DisplayPowerChanged; the application object (controls/), which keeps
// the forms, answers the rest, each about a window or the screen the forms lie on.
class DriverEvents {
 public:
  // The loop's. Input and close requests: they go through the queue, so the message hook sees
  // them.
  virtual void PostMessage(const TMsg& msg) = 0;
  // The loop's. Whether anybody can see what the program shows: false while every screen its
  // windows lie on is off (the display's power saving) or the system shows none of them, true
  // again when one comes back. While false the loop's timers stand still.
  virtual void DisplayPowerChanged(bool /*on*/) {}

  // The application object's, for the forms. Delivered straight to the form, never through the
  // queue.
  virtual void WindowActivated(WindowId window, bool active) = 0;
  // Another application took the input focus from the window.
  virtual void ApplicationDeactivated(WindowId window) = 0;
  // The system changed a window's client size (a window manager).
  virtual void WindowResized(WindowId window, int clientWidth, int clientHeight) = 0;
  // The screen's size or layout changed, so the bounds a maximised window takes may have too.
  virtual void ScreenChanged() = 0;
  // Another client hid a window the program shows.
  virtual void WindowHiddenByOther(WindowId window) = 0;
  // Another client destroyed a window; showing it again makes a new native one.
  virtual void WindowDestroyedByOther(WindowId window) = 0;
  // A window went to a monitor of another scale (`pixelsPerInch`); the system suggests where its
  // client area goes, in screen coordinates.
  virtual void WindowScaleChanged(WindowId /*window*/, int /*pixelsPerInch*/,
                                  const TRect& /*suggested*/) {}
  // The system's colours changed (a theme, high contrast): what shows them is painted again,
  // taking the new ones (graphics/colors.h, which the driver has set).
  virtual void SystemColorsChanged() {}

 protected:
  ~DriverEvents() = default;
};

// The native side of the platform: windows, pixels, input, time, cursor, text. One per program
// run. The bodies given here are what a driver need not do; a driver overrides them where its
// system does more.
class Driver {
 public:
  virtual ~Driver() = default;

  // Time: a monotonic clock for timers, and the local time of day for seeding random numbers.
  virtual Micros Now() = 0;
  virtual std::uint32_t TimeOfDayMs() = 0;  // milliseconds since local midnight

  // The whole screen (all monitors) and the primary monitor, in screen coordinates; with one
  // monitor they are the same.
  virtual TRect ScreenRect() = 0;
  virtual TRect PrimaryMonitorRect() { return ScreenRect(); }
  // The client bounds a maximised window takes (0: one not made yet): the whole screen, or the
  // size of an adopted window.
  virtual TRect MaximizedBounds(WindowId) { return ScreenRect(); }
  // The display's scale as pixels per inch, 96 being a scale of 1: where `window` is (0: where
  // a new window comes up), on systems that scale each monitor apart.
  virtual int PixelsPerInch(WindowId /*window*/) { return 96; }

  // The system's timers, one each while a timer runs: false when there is none left. Where
  // timers are only the loop's own deadlines there is nothing to run out of.
  virtual bool AllocateTimer() { return true; }
  virtual void FreeTimer() {}

  // Windows. The driver keeps a reference to the pixels, may move them into memory it presents
  // from, and repaints from them on its own (expose). Showing a hidden window puts all its
  // pixels on the screen; Present sends the changed rectangles of a shown one.
  virtual WindowId CreateNativeWindow(const WindowStyle& style, PixelBuffer& pixels) = 0;
  // Takes on a window that a host program made and handed over, by its native id (0: the
  // screen's own window, the root on X), to draw in with the window's own visual and depth.
  // The program takes no input from it and never maps, moves, restacks or destroys it; its
  // size is the bounds a maximised form takes, and follows the host's resizing. 0 and a
  // one-line reason when there is no such window or it is one the program cannot draw in; a
  // system that lends no other program's windows refuses them all.
  virtual WindowId AdoptNativeWindow(std::uint64_t native, PixelBuffer& pixels, std::string& error);
  virtual void DestroyNativeWindow(WindowId window) = 0;
  virtual void SetWindowVisible(WindowId window, bool visible) = 0;  // showing raises it too
  // Raises a shown window and gives it the keyboard, as when the window above it goes away.
  // Nothing where the system gives the keyboard and a client cannot take it (Wayland).
  virtual void ActivateWindow(WindowId) {}
  virtual void SetWindowBounds(WindowId window, const TRect& clientBounds) = 0;
  virtual void SetWindowCaption(WindowId window, std::string_view caption) = 0;
  virtual void Present(WindowId window, const DirtyRegion& dirty) = 0;

  // Delivers the native events that are ready; when there are none, waits for one until the
  // deadline (a deadline already past only polls). Returns false when no event can ever come
  // again: the connection is lost, a stopping signal came, or a test script has run out.
  virtual bool Pump(Micros deadline, DriverEvents& events) = 0;

  // Cursor position in screen coordinates, and whether the program's windows show a cursor.
  virtual TPoint CursorPos() = 0;
  // False where the system learns the pointer's place only as it next moves over one of the
  // program's windows (XWayland), so that CursorPos may tell an old one.
  virtual bool CursorPosKnown() { return true; }
  virtual void SetCursorVisible(bool visible) = 0;

  // The character a key-down message types, with the modifiers held as that key went down; 0
  // when it types none. The loop asks this as it translates the message.
  virtual std::uint8_t TranslateKey(const TMsg& keyDown) = 0;
  // A message the loop has dispatched to its window: what the system does with one that the
  // program leaves (Alt+F4, the window menu on Alt+Space), where it does anything. Where the
  // window manager or compositor sees the keys it wants before the program, nothing.
  virtual void DefaultProcessing(const TMsg&) {}
  // Measures and draws text; it lives as long as the driver.
  virtual TextService& Text() = 0;

  // The system's bell, where it has one for the program.
  virtual void Beep() {}
  // The platform's message box has come up in `window`: a place to echo or record it. The box
  // itself is a platform form; whoever started the program from a terminal sees the message
  // there too, as "caption: text" on standard error.
  virtual void MessageBoxShown(WindowId window, std::string_view caption, std::string_view text);
  // Who hears what the windows and controls say of themselves (accessible.h), to tell the
  // system's accessibility interface; none where the driver bridges none. Asked at each event,
  // so that a driver may set up its bridge only when a dialog first shows.
  virtual AccessibilityEvents* Accessibility() { return nullptr; }
};

}  // namespace platform
