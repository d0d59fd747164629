#include "platform/drivers/wayland/wayland_scale.h"

#include <algorithm>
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

}  // namespace

int OwnScale(const Output& output) {
  return output.preferredScale > 0 ? output.preferredScale : ModeScale(output);
}

int LayoutScale(const std::vector<std::unique_ptr<Output>>& outputs, bool fractional) {
  int scale = kScaleUnit;
  for (const auto& output : outputs) {
    if (!output->ready) continue;
    int own = fractional ? OwnScale(*output) : std::max(output->scale, 1) * kScaleUnit;
    scale = std::max(scale, own);
  }
  return scale;
}

TRect PlacedAt(const Output& output, int scale) {
  const TRect& b = output.bounds;
  int left = Scaled(b.left, scale);
  int top = Scaled(b.top, scale);
  int width = Scaled(b.Width(), scale);
  int height = Scaled(b.Height(), scale);
  if (ModeScale(output) == scale && output.modeWidth > 0 && output.modeHeight > 0) {
    bool turned = (output.modeWidth > output.modeHeight) != (b.Width() > b.Height());
    width = turned ? output.modeHeight : output.modeWidth;
    height = turned ? output.modeWidth : output.modeHeight;
  }
  return TRect{left, top, left + width, top + height};
}

}  // namespace platform::wayland
