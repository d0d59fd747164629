#pragma once

#include <optional>
#include <string>

namespace platform {

// What the environment the program was started in names, read in one place. Implemented per
// operating system (platform/posix/environment.cpp).

// The display to run on, as DISPLAY names it; empty when there is none.
std::string DisplayName();

// The Wayland compositor to run on, as WAYLAND_DISPLAY names it; empty when there is none.
std::string WaylandDisplayName();

// The window a host screen-saver program names for its saver in XSCREENSAVER_WINDOW, as it
// stands; nothing when unset.
std::optional<std::string> HostWindowName();

// Whether the system's screen-saver chooser starts savers with its own options ("/P <window>",
// "/C:<window>"): on Windows.
bool ChooserCommandLine();

}  // namespace platform
