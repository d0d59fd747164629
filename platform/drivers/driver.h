#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/messages.h"
#include "platform/core/types.h"

namespace platform {

class PixelBuffer;
class TBitmap;
class TextService;

enum class FrameStyle { None, Dialog, Sizeable };

// What a form asks of the native window that shows it.
struct WindowStyle {
  std::string caption;  // UTF-8
  TRect bounds;         // client area, screen coordinates
  FrameStyle frame = FrameStyle::Sizeable;
  // Above ordinary windows; a frameless one also takes the keyboard and the pointer.
  bool stayOnTop = false;
  bool systemMenu = true;         // a Close box; minimise and maximise boxes are never offered
  const TBitmap* icon = nullptr;  // the application's icon, for frames that show one
  std::string windowClass;        // the application's module name; empty: the driver's choice
};

// How the driver hands native happenings back to the application object.
class DriverEvents {
 public:
  // Input and close requests: they go through the queue, so the message hook sees them.
  virtual void PostMessage(const TMsg& msg) = 0;
  // Delivered straight to the form, never through the queue.
  virtual void WindowActivated(WindowId window, bool active) = 0;
  // The system changed a window's client size (a window manager, a screen change).
  virtual void WindowResized(WindowId window, int clientWidth, int clientHeight) = 0;

 protected:
  ~DriverEvents() = default;
};

// The native side of the platform: windows, pixels, input, time, cursor, text. One per program
// run.
class Driver {
 public:
  virtual ~Driver() = default;

  // Time: a monotonic clock for timers, and the local time of day for seeding random numbers.
  virtual Micros Now() = 0;
  virtual std::uint32_t TimeOfDayMs() = 0;  // milliseconds since local midnight

  // The whole screen (all monitors) and the primary monitor, in screen coordinates.
  virtual TRect ScreenRect() = 0;
  virtual TRect PrimaryMonitorRect() = 0;

  // Windows. The driver keeps a reference to the pixels and repaints from them on its own
  // (expose); Present sends a changed region.
  virtual WindowId CreateNativeWindow(const WindowStyle& style, const PixelBuffer& pixels) = 0;
  virtual void DestroyNativeWindow(WindowId window) = 0;
  virtual void SetWindowVisible(WindowId window, bool visible) = 0;  // showing raises it too
  // Raises a shown window and gives it the keyboard, as when the window above it goes away.
  virtual void ActivateWindow(WindowId window) = 0;
  virtual void SetWindowBounds(WindowId window, const TRect& clientBounds) = 0;
  virtual void SetWindowCaption(WindowId window, std::string_view caption) = 0;
  virtual void Present(WindowId window, const TRect& dirty) = 0;

  // Delivers the native events that are ready; when there are none, waits for one until the
  // deadline (a deadline already past only polls). Returns false when no event can ever come
  // again: the connection is lost, or a test script has run out.
  virtual bool Pump(Micros deadline, DriverEvents& events) = 0;

  // Cursor position in screen coordinates, and whether the program's windows show a cursor.
  virtual TPoint CursorPos() = 0;
  virtual void SetCursorVisible(bool visible) = 0;

  // The character a key-down message types, with the modifiers held as that key went down; 0
  // when it types none. The loop asks this as it translates the message.
  virtual std::uint8_t TranslateKey(const TMsg& keyDown) = 0;
  // Measures and draws text; it lives as long as the driver.
  virtual TextService& Text() = 0;

  virtual void Beep() = 0;
  // The platform's message box has come up in `window`: a place to echo or record it. The box
  // itself is a platform form.
  virtual void MessageBoxShown(WindowId window, std::string_view caption,
                               std::string_view text) = 0;
};

}  // namespace platform
