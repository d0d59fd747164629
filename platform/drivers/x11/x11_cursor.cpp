#include "platform/drivers/x11/x11_cursor.h"

// Xlib's own interface for requests it has no function for, as its extensions use.
#include <X11/Xlibint.h>
#include <X11/Xproto.h>

namespace platform::x11 {

namespace {

// Xlib hands every bitmap it creates, and every cursor made from one, to the cursor-theme
// library, which loads itself, asks the server about its picture extension and searches the
// theme folders: milliseconds on the way to the saver's first picture, for a cursor that shows
// nothing. So these two requests go out as they are. Xlib's macros name the display dpy.

Pixmap CreateBitmapRequest(Display* dpy, Window root) {
  Pixmap bitmap = None;
  xCreatePixmapReq* request = nullptr;
  LockDisplay(dpy);
  GetReq(CreatePixmap, request);
  request->pid = bitmap = XAllocID(dpy);
  request->drawable = root;
  request->width = 1;
  request->height = 1;
  request->depth = 1;
  UnlockDisplay(dpy);
  SyncHandle();
  return bitmap;
}

Cursor CreateCursorRequest(Display* dpy, Pixmap bitmap) {
  Cursor cursor = None;
  xCreateCursorReq* request = nullptr;
  LockDisplay(dpy);
  GetReq(CreateCursor, request);
  request->cid = cursor = XAllocID(dpy);
  request->source = bitmap;
  request->mask = bitmap;
  request->foreRed = request->foreGreen = request->foreBlue = 0;
  request->backRed = request->backGreen = request->backBlue = 0;
  request->x = 0;
  request->y = 0;
  UnlockDisplay(dpy);
  SyncHandle();
  return cursor;
}

}  // namespace

BlankCursor::~BlankCursor() {
  if (cursor_ != None && !connection_.Lost()) XFreeCursor(connection_.Get(), cursor_);
}

Cursor BlankCursor::Get() {
  if (cursor_ != None || connection_.Lost()) return cursor_;
  Display* display = connection_.Get();
  // A new pixmap holds anything: cleared, its one pixel masks the cursor away.
  Pixmap blank = CreateBitmapRequest(display, connection_.Root());
  XGCValues values{};
  values.foreground = 0;
  GC gc = XCreateGC(display, blank, GCForeground, &values);
  XFillRectangle(display, blank, gc, 0, 0, 1, 1);
  XFreeGC(display, gc);
  cursor_ = CreateCursorRequest(display, blank);
  XFreePixmap(display, blank);
  return cursor_;
}

}  // namespace platform::x11
