#include "platform/core/cursor.h"

#include "platform/core/message_loop.h"

namespace platform {

int ShowCursor(bool show) {
  return MessageLoop->ShowCursor(show);
}

TPoint GetCursorPos() {
  return MessageLoop->GetDriver().CursorPos();
}

bool CursorPosKnown() {
  return MessageLoop->GetDriver().CursorPosKnown();
}

}  // namespace platform
