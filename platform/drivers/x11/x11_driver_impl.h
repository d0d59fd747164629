#pragma once

#include "platform/drivers/x11/x11_xlib.h"

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/driver.h"
#include "platform/drivers/atspi/atspi_access.h"
#include "platform/drivers/freetype/fontconfig_locator.h"
#include "platform/drivers/freetype/freetype_text.h"
#include "platform/drivers/x11/x11_connection.h"
#include "platform/drivers/x11/x11_cursor.h"
#include "platform/drivers/x11/x11_input.h"
#include "platform/drivers/x11/x11_power.h"
#include "platform/drivers/x11/x11_resources.h"
#include "platform/drivers/x11/x11_window.h"
#include "platform/posix/clock.h"
#include "platform/posix/termination_signals.h"

namespace platform::x11 {

// The platform driver on an X server: forms' windows, their pixels, input as queued messages
// and the wait for the next event or deadline.
class X11Driver final : public Driver {
 public:
  // Another client fighting to be on top gets one answer per this long, not a busy loop.
  static constexpr Micros kRestackGap = 100 * 1000;
  // A grab another client holds is asked for again this often while a window needs it.
  static constexpr Micros kGrabRetryGap = 50 * 1000;

  explicit X11Driver(std::unique_ptr<Connection> connection);
  ~X11Driver() override;

  Micros Now() override { return clock_.Now(); }
  std::uint32_t TimeOfDayMs() override { return clock_.TimeOfDayMs(); }
  TRect ScreenRect() override { return connection_->ScreenRect(); }
  TRect PrimaryMonitorRect() override { return connection_->PrimaryMonitorRect(); }
  TRect MaximizedBounds(WindowId window) override;
  // The desktop's text scale, the one X has for every screen.
  int PixelsPerInch(WindowId) override;
  WindowId CreateNativeWindow(const WindowStyle& style, PixelBuffer& pixels) override;
  WindowId AdoptNativeWindow(std::uint64_t native, PixelBuffer& pixels,
                             std::string& error) override;
  void DestroyNativeWindow(WindowId window) override;
  void SetWindowVisible(WindowId window, bool visible) override;
  void ActivateWindow(WindowId window) override;
  void SetWindowBounds(WindowId window, const TRect& clientBounds) override;
  void SetWindowCaption(WindowId window, std::string_view caption) override;
  void Present(WindowId window, const DirtyRegion& dirty) override;
  bool Pump(Micros deadline, DriverEvents& events) override;
  TPoint CursorPos() override;
  bool CursorPosKnown() override { return !connection_->XWayland(); }
  void SetCursorVisible(bool visible) override;
  std::uint8_t TranslateKey(const TMsg& keyDown) override { return input_.TypedBy(keyDown); }
  TextService& Text() override { return text_; }
  void Beep() override;
  AccessibilityEvents* Accessibility() override { return &access_; }

 private:
  // The accessibility bus's address as the session put it on the root window, if it did.
  std::string RootBusAddress();
  NativeWindow* Find(WindowId window) const;
  NativeWindow* FindByXid(Window xid) const;
  // Handles every event Xlib has queued; true when there was any.
  bool Deliver(DriverEvents& events);
  void Handle(XEvent& event, DriverEvents& events);
  void HandleRootChild(const XEvent& event);
  void Focus(const XFocusChangeEvent& event, NativeWindow& window, DriverEvents& events);
  // Sleeps until the server sends something, a stopping signal arrives or the deadline passes,
  // and reads what the server sent; true for the signal.
  bool Wait(Micros deadline);
  // Tells the application when nobody can see the windows any more, and when they can again:
  // the screens dark, or every window shown a host's that the host has unmapped.
  void FollowPower(DriverEvents& events);
  void TellSeen(DriverEvents& events);
  bool SaverShows() const;
  bool HostsHidden() const;

  // Keeping exclusive windows on top: the root's children are watched while one shows.
  void WatchRoot();
  void RootEvents();
  void CheckCovered();
  void RequestRestack();
  void Restack();
  // How many windows lie between a shown window and the shown exclusive one it lies over, by
  // their `over` (0: it is exclusive itself); -1 when it lies over none.
  int StepsOverExclusive(const NativeWindow& window) const;

  void TakeGrabs();

  Cursor WindowCursor() { return cursorVisible_ ? None : blankCursor_.Get(); }
  bool PointerGrabbed() const;
  bool KeyboardGrabbed() const;
  void NotePointer(const XEvent& event);

  std::unique_ptr<Connection> connection_;
  TerminationSignals stopping_;
  Clock clock_;
  BlankCursor blankCursor_;
  InputTranslator input_;
  FreeTypeText text_{std::make_unique<FontconfigLocator>()};
  atspi::Access access_{[this] { return RootBusAddress(); }};
  // Asked for at the first wait, after the first picture has gone out.
  std::optional<DisplayPower> power_;
  bool seen_ = true;                                    // as last told
  std::vector<std::unique_ptr<NativeWindow>> windows_;  // last member: goes first
  unsigned long showCounter_ = 0;
  // The text scale, read once between two passes of the loop (forms made together ask for it
  // one after another); before the first pass, from what Xlib read as it connected.
  std::optional<int> pixelsPerInch_;
  bool pumped_ = false;
  bool watchingRoot_ = false;
  Micros restackAt_ = kForever;
  // The focus went elsewhere while we held the keyboard: the next restack brings it back.
  bool refocus_ = false;
  Micros lastRestack_ = -kRestackGap;
  Micros grabRetryAt_ = kForever;  // while a shown window lacks a grab
  // Where Xlib's requests and its record of the server's answers stood when we last sent and
  // read: a request since has to go out, and a reply read since may have brought events.
  unsigned long sentUpTo_ = 0;
  unsigned long readUpTo_ = 0;
  bool repeatDetectable_ = false;
  bool cursorVisible_ = true;
  TPoint lastCursor_;
  // While the pointer is ours, events keep lastCursor_ current from the server's answer on.
  bool cursorTracked_ = false;
  unsigned long cursorSerial_ = 0;  // the request that asked the server
};

}  // namespace platform::x11
