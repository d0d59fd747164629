#pragma once

#include "platform/drivers/x11/x11_xlib.h"

#include <string_view>
#include <vector>

#include "platform/core/driver.h"
#include "platform/drivers/x11/x11_connection.h"
#include "platform/drivers/x11/x11_grab.h"
#include "platform/drivers/x11/x11_presenter.h"

namespace platform {
class PixelBuffer;
}

namespace platform::x11 {

// One form's X window: created unmapped for the client area, painted from the form's pixel
// buffer (which lives in memory the presenter lends, where it can), and, when asked for
// exclusive input, holding the keyboard and pointer while it shows. Its size is the pixel
// buffer's. Everything it holds goes with it.
class NativeWindow {
 public:
  NativeWindow(Connection& connection, const WindowStyle& style, PixelBuffer& pixels,
               Cursor cursor);
  // A window a host made, adopted as it is (`size` as the server reports it): drawn in, and
  // watched for exposure and size only; never mapped, moved, restacked or destroyed.
  NativeWindow(Connection& connection, Window host, const TRect& size, PixelBuffer& pixels);
  ~NativeWindow();
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  // The platform's id: the first X window's, kept when another client's destroying it makes
  // us create a new one.
  WindowId Id() const { return id_; }
  Window Xid() const { return handle_.xid; }
  bool Exclusive() const { return style_.exclusive; }
  // The program's window this one lies over (0: none).
  WindowId Over() const { return style_.over; }
  bool Adopted() const { return adopted_; }
  // An adopted window's client area, from (0, 0), as the host last sized it.
  const TRect& HostBounds() const { return style_.bounds; }
  bool Visible() const { return visible_; }
  // Whether the host has its window mapped, as its map and unmap events tell.
  bool HostMapped() const { return hostMapped_; }
  void SetHostMapped(bool mapped) { hostMapped_ = mapped; }
  // Rises with every showing: the order in which the program's windows came up.
  unsigned long ShowOrder() const { return showOrder_; }

  // Maps (or, when shown already, raises) it and gives it the keyboard focus; unmapping gives
  // back the grabs too. `cursor` is the one a window made again shows.
  void SetVisible(bool visible, Cursor cursor, unsigned long showOrder);
  // A shown exclusive window asks for the keyboard and the pointer grabs it does not hold yet,
  // the pointer's showing `cursor`; true when it holds both, or needs none.
  bool TakeGrabs(Cursor cursor, Micros now);
  // Raises it and gives it the keyboard, when it is shown.
  void Activate();
  void SetBounds(const TRect& bounds);
  void SetCaption(std::string_view caption);
  // None restores the default cursor.
  void SetCursor(Cursor cursor);
  void Raise();
  // Gives it the input focus, when it is shown.
  void Focus();

  void Present(const DirtyRegion& dirty) {
    for (const TRect& rect : dirty)
      presenter_.Put(pixels_, rect);
  }
  // Paints an exposed part again from the pixels.
  void Repaint(const XExposeEvent& event);

  // What the server reports. Each is true when another client did it: a size other than the
  // one asked for last; an unmapping while shown (an exclusive window then counts as hidden,
  // its grabs gone); the window destroyed (it then shows nothing until shown again).
  bool ResizedByOther(const XConfigureEvent& event);
  bool UnmappedByOther(const XUnmapEvent& event);
  bool DestroyedByOther(const XDestroyWindowEvent& event);
  // The server mapped it, on our request or a window manager's.
  void Mapped(const XMapEvent& event);

  bool HoldsKeyboard() const { return grab_.HoldsKeyboard(); }
  bool HoldsPointer() const { return grab_.HoldsPointer(); }

 private:
  struct Handle {
    Handle(Connection& connection, const WindowStyle& style, Cursor cursor)
        : connection(connection) {
      Make(style, cursor);
    }
    // A host's window: ours to draw in, not to destroy.
    Handle(Connection& connection, Window host) : connection(connection), xid(host), owned(false) {}
    ~Handle();
    void Make(const WindowStyle& style, Cursor cursor);
    Connection& connection;
    Window xid = None;
    bool owned = true;
  };
  void TakeFocus(bool appearing);
  // A new X window after another client destroyed ours.
  void MakeAgain(Cursor cursor);

  Connection& connection_;
  bool adopted_ = false;  // a host's window
  bool hostMapped_ = true;
  WindowStyle style_;
  PixelBuffer& pixels_;
  Handle handle_;  // first in, last out: the presenter and the grab refer to the window
  WindowId id_;
  Presenter presenter_;
  InputGrab grab_;
  bool visible_ = false;
  bool destroyed_ = false;      // by another client
  bool hiddenByOther_ = false;  // until shown again
  // Asked for the focus before a window manager mapped it: asks again once it is mapped.
  bool focusWhenMapped_ = false;
  unsigned long showOrder_ = 0;
  unsigned long mapSerial_ = 0;        // our last map request
  unsigned long configureSerial_ = 0;  // our last move or resize request
};

}  // namespace platform::x11
