/*
 * Opens the two shared libraries at run time and fills the function pointers the header declares,
 * by expanding the function list again with macros that look each name up. The work runs once, on
 * the first call of either public function; a failure leaves its reason in a string that
 * LibraryProblem hands out from then on.
 */
#include "platform/drivers/wayland/wayland_library.h"

#include <string>

#include "platform/posix/shared_library.h"

namespace platform::wayland {

namespace {

constexpr const char* kClientName = "libwayland-client.so.0";
constexpr const char* kXkbName = "libxkbcommon.so.0";

std::string problem;  // why they could not be had

bool Load() {
  void* client = dlopen(kClientName, RTLD_NOW | RTLD_LOCAL);
  if (!client) {
    problem =
        std::string("cannot load the Wayland client library ") + kClientName + ": " + dlerror();
    return false;
  }
  void* xkb = dlopen(kXkbName, RTLD_NOW | RTLD_LOCAL);
  if (!xkb) {
    problem = std::string("cannot load the keyboard library ") + kXkbName + ": " + dlerror();
    return false;
  }
  const char* lacking = nullptr;
  const char* lackingIn = nullptr;
  auto find = [&](void* from, const char* library, const char* name, auto& into) {
    if (FindFunction(from, name, into)) return true;
    lacking = name;
    lackingIn = library;
    return false;
  };
  // The list expands to one statement per function. After the first miss the && skips the
  // remaining lookups, so the message names that first one.
  bool all = true;
#define WAYLAND_CLIENT(name) all = all && find(client, kClientName, #name, name);
#define XKBCOMMON(name) all = all && find(xkb, kXkbName, #name, name);
#include "platform/drivers/wayland/wayland_functions.h"
#undef WAYLAND_CLIENT
#undef XKBCOMMON
  if (!all) problem = std::string("the ") + lackingIn + " here lacks " + lacking + "()";
  return all;
}

}  // namespace

bool LoadLibraries() {
  static const bool loaded = Load();
  return loaded;
}

std::string LibraryProblem() {
  return LoadLibraries() ? std::string() : problem;
}

}  // namespace platform::wayland
