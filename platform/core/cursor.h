#pragma once

#include "platform/base/types.h"

namespace platform {

// Lowers or raises the cursor display count and returns it; the cursor shows while it is 0 or
// more.
int ShowCursor(bool show);
// The cursor position in screen coordinates.
TPoint GetCursorPos();
// False where the system cannot say where the pointer is until it next moves over one of the
// program's windows; GetCursorPos then tells where it was last seen.
bool CursorPosKnown();

}  // namespace platform
