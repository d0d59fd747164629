#pragma once

#include <memory>
#include <vector>

#include "platform/base/types.h"
#include "platform/drivers/wayland/wayland_output.h"

namespace platform::wayland {

// Scales count in 120ths of a pixel per unit of the layout, as fractional scaling counts them:
// 120 is one pixel per unit, 180 a scale of 1.5.
constexpr int kScaleUnit = 120;

// How many pixels an output has per unit: what the compositor prefers for a surface on it,
// where it has said; else the ratio of its mode to its logical size, which is a fraction where
// the compositor scales by one; else its whole scale.
int OwnScale(const Output& output);

// The layout's scale: the sharpest output's, so that the saver draws in real pixels there and
// the compositor scales the picture down on the others. Whole where a surface's buffer cannot
// be given a size of its own (`fractional` false: no viewporter).
int LayoutScale(const std::vector<std::unique_ptr<Output>>& outputs, bool fractional);

// Where an output lies in pixels at `scale`: exactly its mode where that is its own scale, so
// that no pixel is lost to rounding.
TRect PlacedAt(const Output& output, int scale);

}  // namespace platform::wayland
