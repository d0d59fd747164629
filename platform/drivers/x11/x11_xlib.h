#pragma once

// Xlib's headers define None as a macro, which hides FrameStyle::None from every line after
// them. So the platform's declarations come first, with the one test of that enumerator the
// driver needs, and only then Xlib: every driver file includes Xlib through this header.
#include "platform/core/driver.h"

namespace platform::x11 {

inline bool IsFrameless(FrameStyle frame) {
  return frame == FrameStyle::None;
}

}  // namespace platform::x11

#include <X11/Xlib.h>
