#pragma once

#include <string_view>

#include "platform/drivers/x11/x11_xlib.h"

namespace platform::x11 {

// The pixels per inch that the resources the desktop set on the root window give for text:
// `Xft.dpi`, a whole or decimal number, rounded; 96 where it is missing or no sensible scale
// (not above 0, or over ten times 96).
int PixelsPerInchFrom(std::string_view resources);
// Read from the server now, as the desktop last set them (RESOURCE_MANAGER).
int ScreenPixelsPerInch(Display* display, Window root);

}  // namespace platform::x11
