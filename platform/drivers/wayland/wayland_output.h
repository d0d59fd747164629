#pragma once

#include <cstdint>

#include "platform/base/types.h"

// The protocol objects an output holds, named here so that what reads an output's figures
// needs none of the protocols' headers.
struct wl_output;
struct zxdg_output_v1;

namespace platform::wayland {

// One of the compositor's outputs, placed in its layout: the logical position and size
// xdg-output tells, or, without it, the output's own position and its mode over its scale.
struct Output {
  std::uint32_t name = 0;  // the registry's name for the global
  wl_output* output = nullptr;
  zxdg_output_v1* xdgOutput = nullptr;
  TRect bounds;       // logical, in the layout's coordinates
  TRect reported;     // as xdg-output last told it (LogicalBounds makes `bounds` of it)
  int modeWidth = 0;  // in pixels
  int modeHeight = 0;
  int scale = 1;           // whole, as wl_output tells
  int preferredScale = 0;  // in 120ths, as the compositor told a surface on it; 0 until then
  bool ready = false;      // described whole at least once
  TRect placed;  // where it lies in the program's pixels (PlaceOutputs), each at its own scale
};

}  // namespace platform::wayland
