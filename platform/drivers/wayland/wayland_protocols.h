#pragma once

// The client library and the protocols' headers wayland-scanner makes at build time, in one
// place for the driver's sources.
#include <wayland-client.h>

#include <fractional-scale-v1-client-protocol.h>
#include <viewporter-client-protocol.h>
#include <wlr-layer-shell-unstable-v1-client-protocol.h>
#include <xdg-output-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>
