#include "platform/drivers/wayland/wayland_library.h"

#include "platform/posix/shared_library.h"

namespace platform::wayland {

bool LoadLibraries() {
  static const bool loaded = [] {
    void* client = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    void* xkb = dlopen("libxkbcommon.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!client || !xkb) return false;
    bool all = true;
#define WAYLAND_CLIENT(name) all = all && FindFunction(client, #name, name);
#define XKBCOMMON(name) all = all && FindFunction(xkb, #name, name);
#include "platform/drivers/wayland/wayland_functions.h"
#undef WAYLAND_CLIENT
#undef XKBCOMMON
    return all;
  }();
  return loaded;
}

}  // namespace platform::wayland
