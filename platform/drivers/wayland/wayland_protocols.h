#pragma once

// The client library and the protocols' headers wayland-scanner makes at build time, in one
// place for the driver's sources. The requests are marshalled through wayland_marshal.h, which
// has to come between the library's core header and the protocols'.
#include <wayland-client-core.h>

#include "platform/drivers/wayland/wayland_marshal.h"

#include <wayland-client.h>

#include <fractional-scale-v1-client-protocol.h>
#include <viewporter-client-protocol.h>
#include <wlr-layer-shell-unstable-v1-client-protocol.h>
#include <xdg-decoration-unstable-v1-client-protocol.h>
#include <xdg-output-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>
