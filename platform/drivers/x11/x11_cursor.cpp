#include "platform/drivers/x11/x11_cursor.h"

// Xlib's own interface for requests it has no function for, as its extensions use.
#include <X11/Xlibint.h>
#include <X11/Xproto.h>

namespace platform::x11 {

namespace {

// A cursor whose mask shows nothing. XCreatePixmapCursor would make the same, but hands every
// bitmap cursor to the cursor-theme library first, which loads itself and searches the theme
// folders: milliseconds on the way to the saver's first picture. So the request goes out as it
// is.
Cursor CreateCursorRequest(Display* dpy, Pixmap bitmap) {  // Xlib's macros name it dpy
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
  static const char kEmpty[1] = {0};
  Pixmap blank = XCreateBitmapFromData(display, connection_.Root(), kEmpty, 1, 1);
  if (blank == None) return None;
  cursor_ = CreateCursorRequest(display, blank);
  XFreePixmap(display, blank);
  return cursor_;
}

}  // namespace platform::x11
