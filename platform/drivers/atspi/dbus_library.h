#pragma once

// libdbus, loaded when the first dialog shows and looks for the accessibility bus, so that the
// saver, which shows none, never maps it: the build takes its headers alone. Each function of
// dbus_functions.h is a pointer here, in the bridge's namespace and under the function's own
// name, so that the bridge's calls, written as the library documents them, find the pointer
// before the header's declaration.
#include <dbus/dbus.h>

namespace platform::atspi {

#define DBUS(name) inline decltype(&::name) name = nullptr;
#include "platform/drivers/atspi/dbus_functions.h"
#undef DBUS

// The library and every function of the list, or false; once per process, and it stays loaded
// to the end. Nothing of it is called before it returns true.
bool LoadDBusLibrary();

}  // namespace platform::atspi
