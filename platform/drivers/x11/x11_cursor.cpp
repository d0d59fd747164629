#include "platform/drivers/x11/x11_cursor.h"

namespace platform::x11 {

BlankCursor::~BlankCursor() {
  if (cursor_ != None && !connection_.Lost()) XFreeCursor(connection_.Get(), cursor_);
}

Cursor BlankCursor::Get() {
  if (cursor_ != None || connection_.Lost()) return cursor_;
  Display* display = connection_.Get();
  static const char kEmpty[1] = {0};
  Pixmap blank = XCreateBitmapFromData(display, connection_.Root(), kEmpty, 1, 1);
  if (blank == None) return None;
  XColor black{};
  cursor_ = XCreatePixmapCursor(display, blank, blank, &black, &black, 0, 0);
  XFreePixmap(display, blank);
  return cursor_;
}

}  // namespace platform::x11
