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

// An output's logical place from what xdg-output reports. A compositor that lays its outputs
// out in their pixels (mutter without fractional scaling: its "physical" layout) reports an
// output of a whole scale above 1 at its mode's size, though a unit of a surface on it is `scale`
// pixels: its place is then the reported one over the scale.
TRect LogicalBounds(const TRect& reported, int modeWidth, int modeHeight, int scale);

// The scale the saver draws an output at: its own, or its whole scale where a buffer cannot be
// given a size of its own (`fractional` false: no viewporter).
int DrawScale(const Output& output, bool fractional);

// The sharpest output's draw scale: what a window of the program's own size is best drawn at.
int LayoutScale(const std::vector<std::unique_ptr<Output>>& outputs, bool fractional);

// An output's size in pixels at `scale`: exactly its mode where that is its own scale, so that
// no pixel is lost to rounding.
TRect SizeAt(const Output& output, int scale);

// Places each ready output in the program's pixels (`Output::placed`): every one at its own
// draw scale, so that a line one pixel wide is one pixel wide on each, at its own size, in the
// order the layout gives them. Along each axis an output lies just past every output before it
// there (plus their gap, at the sharpest scale), and an edge that falls within another output's
// span keeps its place in that output's pixels: outputs side by side stay edge to edge, none
// overlaps another, and a less sharp output beside a sharper one leaves a strip beside it that
// no output shows. The layout's corner keeps its place at the sharpest scale.
void PlaceOutputs(const std::vector<std::unique_ptr<Output>>& outputs, bool fractional);

}  // namespace platform::wayland
