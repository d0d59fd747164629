#pragma once

namespace platform::win32 {

// Takes the system's colours (GetSysColor) for the platform's system colours, so that the
// dialog is drawn in the theme's, high contrast included.
void ReadSystemColors();

}  // namespace platform::win32
