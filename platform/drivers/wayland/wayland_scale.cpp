#include "platform/drivers/wayland/wayland_scale.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace platform::wayland {

namespace {

int Scaled(int units, int scale) {
  return static_cast<int>(std::lround(static_cast<double>(units) * scale / kScaleUnit));
}

int ModeScale(const Output& output) {
  // Longest side over longest side: a rotated output's mode is not turned with it.
  int pixels = std::max(output.modeWidth, output.modeHeight);
  int units = std::max(output.bounds.Width(), output.bounds.Height());
  if (pixels > 0 && units > 0)
    return std::max(static_cast<int>(std::lround(static_cast<double>(pixels) * kScaleUnit / units)),
                    1);
  return std::max(output.scale, 1) * kScaleUnit;
}

bool Placeable(const Output& output) {
  return output.ready && output.bounds.Width() > 0 && output.bounds.Height() > 0;
}

// One axis of an output: its span in the layout and its length in pixels.
struct Span {
  int from = 0;
  int to = 0;
  int pixels = 0;
};

Span SpanOf(const Output& output, const TRect& size, bool vertical) {
  const TRect& b = output.bounds;
  return vertical ? Span{b.top, b.bottom, size.Height()} : Span{b.left, b.right, size.Width()};
}

// Where each output begins along one axis, into `placed` (left or top): the relaxation below
// settles in as many rounds as there are outputs, as each output's place depends only on those
// that begin before it.
void PlaceAlong(const std::vector<std::unique_ptr<Output>>& outputs, bool fractional, int sharpest,
                bool vertical) {
  int corner = INT_MAX;
  for (const auto& output : outputs)
    if (Placeable(*output)) corner = std::min(corner, SpanOf(*output, TRect{}, vertical).from);
  if (corner == INT_MAX) return;
  auto begin = [vertical](Output& output) -> int& {
    return vertical ? output.placed.top : output.placed.left;
  };
  for (const auto& output : outputs)
    begin(*output) = Scaled(corner, sharpest);
  for (std::size_t round = 0; round < outputs.size(); ++round) {
    for (const auto& b : outputs) {
      if (!Placeable(*b)) continue;
      int bFrom = SpanOf(*b, TRect{}, vertical).from;
      int at = Scaled(corner, sharpest);
      for (const auto& a : outputs) {
        if (!Placeable(*a) || a == b) continue;
        int scale = DrawScale(*a, fractional);
        Span span = SpanOf(*a, SizeAt(*a, scale), vertical);
        if (span.from >= bFrom) continue;
        if (span.to <= bFrom)
          at = std::max(at, begin(*a) + span.pixels + Scaled(bFrom - span.to, sharpest));
        else
          at = std::max(at, begin(*a) + Scaled(bFrom - span.from, scale));
      }
      begin(*b) = at;
    }
  }
}

}  // namespace

TRect LogicalBounds(const TRect& reported, int modeWidth, int modeHeight, int scale) {
  const bool inPixels = (reported.Width() == modeWidth && reported.Height() == modeHeight) ||
                        (reported.Width() == modeHeight && reported.Height() == modeWidth);
  if (scale <= 1 || !inPixels) return reported;
  return TRect{reported.left / scale, reported.top / scale, reported.right / scale,
               reported.bottom / scale};
}

int OwnScale(const Output& output) {
  return output.preferredScale > 0 ? output.preferredScale : ModeScale(output);
}

int DrawScale(const Output& output, bool fractional) {
  return fractional ? OwnScale(output) : std::max(output.scale, 1) * kScaleUnit;
}

int LayoutScale(const std::vector<std::unique_ptr<Output>>& outputs, bool fractional) {
  int scale = kScaleUnit;
  for (const auto& output : outputs)
    if (output->ready) scale = std::max(scale, DrawScale(*output, fractional));
  return scale;
}

TRect SizeAt(const Output& output, int scale) {
  const TRect& b = output.bounds;
  int width = Scaled(b.Width(), scale);
  int height = Scaled(b.Height(), scale);
  if (ModeScale(output) == scale && output.modeWidth > 0 && output.modeHeight > 0) {
    bool turned = (output.modeWidth > output.modeHeight) != (b.Width() > b.Height());
    width = turned ? output.modeHeight : output.modeWidth;
    height = turned ? output.modeWidth : output.modeHeight;
  }
  return TRect{0, 0, width, height};
}

void PlaceOutputs(const std::vector<std::unique_ptr<Output>>& outputs, bool fractional) {
  int sharpest = LayoutScale(outputs, fractional);
  PlaceAlong(outputs, fractional, sharpest, false);
  PlaceAlong(outputs, fractional, sharpest, true);
  for (const auto& output : outputs) {
    if (!Placeable(*output)) {
      output->placed = TRect{};
      continue;
    }
    TRect size = SizeAt(*output, DrawScale(*output, fractional));
    output->placed.right = output->placed.left + size.Width();
    output->placed.bottom = output->placed.top + size.Height();
  }
}

}  // namespace platform::wayland
