#include "platform/drivers/x11/x11_window.h"

#include <algorithm>

#include "platform/drivers/x11/x11_hints.h"
#include "platform/drivers/x11/x11_icon.h"
#include "platform/graphics/pixel_buffer.h"

namespace platform::x11 {

namespace {

constexpr long kEvents = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                         ButtonReleaseMask | PointerMotionMask | StructureNotifyMask |
                         FocusChangeMask;

unsigned Extent(int size) {
  return static_cast<unsigned>(std::max(size, 1));  // X has no empty windows
}

}  // namespace

void NativeWindow::Handle::Make(const WindowStyle& style, Cursor cursor) {
  XSetWindowAttributes attributes{};
  // The server paints what the pixels have not been drawn on, so appearing costs no pixels.
  attributes.background_pixel = connection.NativePixel(PixelBuffer::ToNative(style.background));
  attributes.border_pixel = 0;
  attributes.colormap = connection.GetColormap();
  attributes.bit_gravity = NorthWestGravity;
  // An exclusive window also learns when something covers it, and, by the crossing the server
  // makes as it gives the pointer back, when another client's pointer grab ends.
  attributes.event_mask =
      kEvents | (style.exclusive ? VisibilityChangeMask | EnterWindowMask | LeaveWindowMask : 0);
  attributes.override_redirect = style.exclusive;
  attributes.cursor = cursor;
  unsigned long mask = CWBackPixel | CWBorderPixel | CWColormap | CWBitGravity | CWEventMask |
                       CWOverrideRedirect | CWCursor;
  xid = XCreateWindow(connection.Get(), connection.Root(), style.bounds.left, style.bounds.top,
                      Extent(style.bounds.Width()), Extent(style.bounds.Height()), 0,
                      connection.Depth(), InputOutput, connection.GetVisual(), mask, &attributes);
}

NativeWindow::Handle::~Handle() {
  if (xid == None || connection.Lost()) return;
  // A host's window stays; we only stop listening to it.
  if (owned)
    XDestroyWindow(connection.Get(), xid);
  else
    XSelectInput(connection.Get(), xid, NoEventMask);
  XFlush(connection.Get());
}

NativeWindow::NativeWindow(Connection& connection, const WindowStyle& style, PixelBuffer& pixels,
                           Cursor cursor)
    : connection_(connection),
      style_(style),
      pixels_(pixels),
      handle_(connection, style, cursor),
      id_(static_cast<WindowId>(handle_.xid)),
      presenter_(connection, handle_.xid, style.background, true),
      grab_(connection) {
  SetWindowProperties(connection_, handle_.xid, style_,
                      style.icon ? IconProperty(*style.icon) : std::vector<unsigned long>{});
  presenter_.Attach(pixels_);
}

NativeWindow::NativeWindow(Connection& connection, Window host, const TRect& size,
                           PixelBuffer& pixels)
    : connection_(connection),
      adopted_(true),
      pixels_(pixels),
      handle_(connection, host),
      id_(static_cast<WindowId>(host)),
      presenter_(connection, host, 0, false),
      grab_(connection) {
  style_.bounds = size;
  // Buttons and keys are the host's: X gives button presses to one client only.
  XSelectInput(connection_.Get(), host, ExposureMask | StructureNotifyMask);
  presenter_.Attach(pixels_);
}

NativeWindow::~NativeWindow() {
  grab_.Release();
  presenter_.Release();
}

void NativeWindow::MakeAgain(Cursor cursor) {
  style_.bounds = TRect{style_.bounds.left, style_.bounds.top, style_.bounds.left + pixels_.Width(),
                        style_.bounds.top + pixels_.Height()};
  handle_.Make(style_, cursor);
  presenter_.SetWindow(handle_.xid);
  SetWindowProperties(connection_, handle_.xid, style_,
                      style_.icon ? IconProperty(*style_.icon) : std::vector<unsigned long>{});
  destroyed_ = false;
}

void NativeWindow::SetVisible(bool visible, Cursor cursor, unsigned long showOrder) {
  if (connection_.Lost()) return;
  Display* display = connection_.Get();
  if (adopted_) {
    // The host maps and unmaps its window; showing puts our pixels over what was there.
    visible_ = visible && !destroyed_;
    if (visible_) presenter_.Put(pixels_, TRect{0, 0, pixels_.Width(), pixels_.Height()});
    return;
  }
  if (!visible) {
    if (!visible_) return;
    visible_ = false;
    grab_.Release();
    if (destroyed_) return;
    // A managed window is withdrawn, so the window manager forgets its frame too.
    if (style_.exclusive)
      XUnmapWindow(display, handle_.xid);
    else
      XWithdrawWindow(display, handle_.xid, DefaultScreen(display));
    XFlush(display);
    return;
  }
  if (destroyed_) MakeAgain(cursor);
  // Put back after another client hid it, it keeps its place among the program's windows.
  if (!hiddenByOther_) showOrder_ = showOrder;
  hiddenByOther_ = false;
  bool appearing = !visible_;
  if (appearing) {
    visible_ = true;
    mapSerial_ = NextRequest(display);
    XMapRaised(display, handle_.xid);
  } else {
    XRaiseWindow(display, handle_.xid);
  }
  TakeFocus(appearing);
  XFlush(display);
}

bool NativeWindow::TakeGrabs(Cursor cursor, Micros now) {
  if (!style_.exclusive || !visible_ || destroyed_ || adopted_ || connection_.Lost()) return true;
  return grab_.Take(handle_.xid, cursor, now);
}

void NativeWindow::Activate() {
  if (connection_.Lost() || destroyed_ || !visible_ || adopted_) return;
  XRaiseWindow(connection_.Get(), handle_.xid);
  TakeFocus(false);
  XFlush(connection_.Get());
}

// A shown window becomes the active one. A window manager that speaks EWMH gives the focus to a
// window that appears; one that does not (twm) leaves it to the window, which can take it only
// once the manager has mapped it. Without a manager, and for a window none manages, the window
// takes it at once. When a window of ours above this one goes, the keyboard passes between our
// own windows, which is ours to do under any manager (some would leave it on the root).
void NativeWindow::TakeFocus(bool appearing) {
  bool managed = !style_.exclusive && connection_.WindowManagerRunning();
  if (appearing && managed) return;
  XSetInputFocus(connection_.Get(), handle_.xid, RevertToPointerRoot, CurrentTime);
  focusWhenMapped_ = appearing && !style_.exclusive;
}

void NativeWindow::Focus() {
  if (connection_.Lost() || destroyed_ || !visible_ || adopted_) return;
  XSetInputFocus(connection_.Get(), handle_.xid, RevertToPointerRoot, CurrentTime);
}

void NativeWindow::Mapped(const XMapEvent& event) {
  if (!focusWhenMapped_ || event.serial < mapSerial_) return;
  focusWhenMapped_ = false;
  Focus();
}

void NativeWindow::Raise() {
  if (connection_.Lost() || destroyed_ || !visible_ || adopted_) return;
  XRaiseWindow(connection_.Get(), handle_.xid);
}

void NativeWindow::SetBounds(const TRect& bounds) {
  if (connection_.Lost() || adopted_) return;
  style_.bounds = bounds;
  if (destroyed_) return;
  // A fixed frame is pinned to its size, so the pin moves first or the manager refuses.
  if (!style_.exclusive) SetSizeHints(connection_, handle_.xid, bounds, HasFixedSize(style_.frame));
  configureSerial_ = NextRequest(connection_.Get());
  XMoveResizeWindow(connection_.Get(), handle_.xid, bounds.left, bounds.top, Extent(bounds.Width()),
                    Extent(bounds.Height()));
}

void NativeWindow::SetCaption(std::string_view caption) {
  if (connection_.Lost() || adopted_) return;
  style_.caption = caption;
  if (!destroyed_) x11::SetCaption(connection_, handle_.xid, caption);
}

void NativeWindow::SetCursor(Cursor cursor) {
  if (connection_.Lost() || destroyed_ || adopted_) return;
  if (cursor == None)
    XUndefineCursor(connection_.Get(), handle_.xid);
  else
    XDefineCursor(connection_.Get(), handle_.xid, cursor);
  grab_.SetCursor(cursor);
}

void NativeWindow::Repaint(const XExposeEvent& event) {
  presenter_.Repaint(pixels_,
                     TRect{event.x, event.y, event.x + event.width, event.y + event.height});
}

bool NativeWindow::ResizedByOther(const XConfigureEvent& event) {
  if (adopted_) style_.bounds = TRect{0, 0, event.width, event.height};
  // Events made before our last request are overtaken by it.
  if (event.serial < configureSerial_) return false;
  return event.width != std::max(pixels_.Width(), 1) ||
         event.height != std::max(pixels_.Height(), 1);
}

bool NativeWindow::UnmappedByOther(const XUnmapEvent& event) {
  // Our own unmapping, or one from before our last map, is nobody else's doing; and a window
  // manager may unmap what it manages (to minimise it) as it likes.
  if (!visible_ || destroyed_ || event.serial < mapSerial_ || !style_.exclusive || adopted_)
    return false;
  visible_ = false;
  hiddenByOther_ = true;
  grab_.Forget();
  return true;
}

bool NativeWindow::DestroyedByOther(const XDestroyWindowEvent& event) {
  if (event.window != handle_.xid || destroyed_) return false;
  destroyed_ = true;
  visible_ = false;
  grab_.Forget();
  handle_.xid = None;  // nothing to destroy any more
  presenter_.SetWindow(None);
  return true;
}

}  // namespace platform::x11
