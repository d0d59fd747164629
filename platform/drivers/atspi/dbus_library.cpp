/*
 * Opens libdbus and fills the bridge's function pointers by name, once; a failure is remembered
 * too, never retried.
 */
#include "platform/drivers/atspi/dbus_library.h"

#include "platform/posix/shared_library.h"

namespace platform::atspi {

bool LoadDBusLibrary() {
  static const bool loaded = [] {
    void* library = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
    bool all = library != nullptr;
// After the first miss, && skips the remaining lookups.
#define DBUS(name) all = all && FindFunction(library, #name, name);
#include "platform/drivers/atspi/dbus_functions.h"
#undef DBUS
    return all;
  }();
  return loaded;
}

}  // namespace platform::atspi
