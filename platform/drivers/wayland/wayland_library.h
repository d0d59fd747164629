#pragma once

// The Wayland client library and xkbcommon, loaded when the driver first connects, so that a
// run on X never maps them (nor libffi behind the client library): the build takes their
// headers alone. Each function of wayland_functions.h is a pointer here, in the driver's
// namespace and under the function's own name, so that the driver's calls, written as the
// libraries document them, find the pointer before the header's declaration. The scanner's
// protocol code lies outside that namespace; its calls are sent to the pointers by the macros
// below, which come after the library's core header and before the protocols' headers.
#include <wayland-client-core.h>
#include <xkbcommon/xkbcommon.h>

#include <string>

namespace platform::wayland {

#define WAYLAND_CLIENT(name) inline decltype(&::name) name = nullptr;
#define XKBCOMMON(name) inline decltype(&::name) name = nullptr;
#include "platform/drivers/wayland/wayland_functions.h"
#undef WAYLAND_CLIENT
#undef XKBCOMMON

// Both libraries and every function of the list, or false; once per process, and they stay
// loaded to the end. Nothing of them is called before it returns true.
bool LoadLibraries();
// Why they cannot be had (missing, or without a function of the list), loading them if not yet
// done; empty when both are there.
std::string LibraryProblem();

}  // namespace platform::wayland

// Every function the scanner's code calls; a variadic one is called through a pointer as well.
#define wl_proxy_marshal_flags ::platform::wayland::wl_proxy_marshal_flags
#define wl_proxy_add_listener ::platform::wayland::wl_proxy_add_listener
#define wl_proxy_destroy ::platform::wayland::wl_proxy_destroy
#define wl_proxy_get_version ::platform::wayland::wl_proxy_get_version
#define wl_proxy_get_user_data ::platform::wayland::wl_proxy_get_user_data
#define wl_proxy_set_user_data ::platform::wayland::wl_proxy_set_user_data
