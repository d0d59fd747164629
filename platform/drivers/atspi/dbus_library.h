#pragma once

namespace platform::atspi {

// Loads libdbus, once per process, and tells whether every function the bridge calls is there.
// Nothing of the library may be called before it says true; it stays loaded to the end.
bool LoadDBusLibrary();

}  // namespace platform::atspi
