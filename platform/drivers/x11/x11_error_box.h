#pragma once

#include <string_view>

#include "platform/drivers/x11/x11_connection.h"

namespace platform::x11 {

// A modal message box: the caption as its title, the text in the server's own fixed font, and
// one OK button (Enter, Space, Escape or a click closes it). Only its own events are handled
// while it shows; the rest wait in the queue. `aboveAll` puts it over a window that holds the
// keyboard and pointer, where a managed window could never be seen or reached.
void RunErrorBox(Connection& connection, std::string_view caption, std::string_view text,
                 bool aboveAll);

}  // namespace platform::x11
