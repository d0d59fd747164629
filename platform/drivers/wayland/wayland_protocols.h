#pragma once

// The client library and the protocols' headers wayland-scanner makes at build time, in one
// place for the driver's sources. wayland_library.h, which sends the protocols' calls to the
// library loaded at run time, has to come between the library's core header and the protocols'.
#include "platform/drivers/wayland/wayland_library.h"

#include <wayland-client.h>

#include <fractional-scale-v1-client-protocol.h>
#include <tablet-unstable-v2-client-protocol.h>
#include <viewporter-client-protocol.h>
#include <wlr-layer-shell-unstable-v1-client-protocol.h>
#include <xdg-decoration-unstable-v1-client-protocol.h>
#include <xdg-output-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>
