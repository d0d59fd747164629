#pragma once

#include "platform/drivers/x11/x11_xlib.h"

#include <string_view>
#include <vector>

#include "platform/core/driver.h"
#include "platform/drivers/x11/x11_connection.h"

namespace platform::x11 {

// What a window tells the window manager about itself, as properties on the window.

// Name, class, host and process, protocols, frame decorations, stacking and icon: everything
// set once before the window is first mapped.
void SetWindowProperties(Connection& connection, Window window, const WindowStyle& style,
                         const std::vector<unsigned long>& icon);

// WM_NAME (Latin-1) and _NET_WM_NAME (UTF-8), and their icon-name twins.
void SetCaption(Connection& connection, Window window, std::string_view utf8);

// Position and size as the program asked for them; a fixed frame also pins the size.
void SetSizeHints(Connection& connection, Window window, const TRect& bounds, bool fixedSize);

// Whether the frame keeps the window at one size: every frame but the sizeable one.
inline bool HasFixedSize(FrameStyle frame) {
  return frame != FrameStyle::Sizeable;
}

}  // namespace platform::x11
