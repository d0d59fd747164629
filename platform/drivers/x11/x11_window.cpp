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

NativeWindow::Handle::Handle(Connection& connection, const WindowStyle& style, Cursor cursor)
    : connection(connection) {
  XSetWindowAttributes attributes{};
  // No background: every pixel is ours to paint, so showing and exposing never flicker.
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  attributes.colormap = connection.GetColormap();
  attributes.bit_gravity = NorthWestGravity;
  attributes.event_mask = kEvents;
  attributes.override_redirect = style.exclusive;
  attributes.cursor = cursor;
  unsigned long mask = CWBackPixmap | CWBorderPixel | CWColormap | CWBitGravity | CWEventMask |
                       CWOverrideRedirect | CWCursor;
  xid = XCreateWindow(connection.Get(), connection.Root(), style.bounds.left, style.bounds.top,
                      Extent(style.bounds.Width()), Extent(style.bounds.Height()), 0,
                      connection.Depth(), InputOutput, connection.GetVisual(), mask, &attributes);
}

NativeWindow::Handle::~Handle() {
  if (xid != None && !connection.Lost()) {
    XDestroyWindow(connection.Get(), xid);
    XFlush(connection.Get());
  }
}

NativeWindow::NativeWindow(Connection& connection, const WindowStyle& style,
                           const PixelBuffer& pixels, Cursor cursor)
    : connection_(connection),
      style_(style),
      pixels_(pixels),
      handle_(connection, style, cursor),
      presenter_(connection, handle_.xid),
      grab_(connection),
      width_(std::max(style.bounds.Width(), 1)),
      height_(std::max(style.bounds.Height(), 1)) {
  SetWindowProperties(connection_, handle_.xid, style_,
                      style.icon ? IconProperty(*style.icon) : std::vector<unsigned long>{});
}

NativeWindow::~NativeWindow() {
  grab_.Release();
}

void NativeWindow::SetVisible(bool visible, Cursor cursor) {
  if (connection_.Lost()) return;
  Display* display = connection_.Get();
  if (!visible) {
    if (!visible_) return;
    visible_ = false;
    grab_.Release();
    // A managed window is withdrawn, so the window manager forgets its frame too.
    if (TakesInput())
      XUnmapWindow(display, handle_.xid);
    else
      XWithdrawWindow(display, handle_.xid, DefaultScreen(display));
    XFlush(display);
    return;
  }
  bool managed = !TakesInput() && connection_.WindowManagerRunning();
  if (visible_) {
    XRaiseWindow(display, handle_.xid);
  } else {
    visible_ = true;
    XMapRaised(display, handle_.xid);
  }
  // A window manager hands out the focus itself; without one (and for a window it does not
  // manage) the window takes it, as a shown window becomes the active one.
  if (!managed) XSetInputFocus(display, handle_.xid, RevertToPointerRoot, CurrentTime);
  if (TakesInput()) grab_.Take(handle_.xid, cursor);
  XFlush(display);
}

void NativeWindow::SetBounds(const TRect& bounds) {
  if (connection_.Lost()) return;
  int width = std::max(bounds.Width(), 1);
  int height = std::max(bounds.Height(), 1);
  style_.bounds = bounds;
  // A fixed frame is pinned to its size, so the pin moves first or the manager refuses.
  if (!TakesInput()) SetSizeHints(connection_, handle_.xid, bounds, HasFixedSize(style_.frame));
  XMoveResizeWindow(connection_.Get(), handle_.xid, bounds.left, bounds.top, Extent(width),
                    Extent(height));
  width_ = width;
  height_ = height;
}

void NativeWindow::SetCaption(std::string_view caption) {
  if (connection_.Lost()) return;
  style_.caption = caption;
  x11::SetCaption(connection_, handle_.xid, caption);
}

void NativeWindow::SetCursor(Cursor cursor) {
  if (connection_.Lost()) return;
  if (cursor == None)
    XUndefineCursor(connection_.Get(), handle_.xid);
  else
    XDefineCursor(connection_.Get(), handle_.xid, cursor);
  grab_.SetCursor(cursor);
}

void NativeWindow::Repaint(const XExposeEvent& event) {
  presenter_.Put(pixels_, TRect{event.x, event.y, event.x + event.width, event.y + event.height},
                 width_, height_);
}

bool NativeWindow::SizeChanged(int width, int height) {
  if (width == width_ && height == height_) return false;
  width_ = width;
  height_ = height;
  return true;
}

}  // namespace platform::x11
