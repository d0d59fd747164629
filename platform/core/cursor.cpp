#include "platform/core/cursor.h"

#include "platform/core/application.h"

namespace platform {

int ShowCursor(bool show) {
  return Application->ShowCursor(show);
}

TPoint GetCursorPos() {
  return Application->GetDriver().CursorPos();
}

bool CursorPosKnown() {
  return Application->GetDriver().CursorPosKnown();
}

}  // namespace platform
