/*
 * Forwards cursor visibility to the application and reads the position from its driver.
 */
#include "platform/cursor.h"

#include "platform/application.h"

namespace platform {

int ShowCursor(bool show) {
  return Application->ShowCursor(show);
}

TPoint GetCursorPos() {
  return Application->GetDriver().CursorPos();
}

}  // namespace platform
