#include "platform/graphics/pixel_buffer.h"

#include <algorithm>

namespace platform {

void PixelBuffer::Reset(int width, int height, TColor fill) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                 ToNative(fill));
  dirty_ = TRect{0, 0, width_, height_};
}

void PixelBuffer::Fill(TColor fill) {
  std::fill(pixels_.begin(), pixels_.end(), ToNative(fill));
  dirty_ = TRect{0, 0, width_, height_};
}

TColor PixelBuffer::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return FromNative(Row(y)[x]);
}

void PixelBuffer::MarkDirty(const TRect& rect) {
  const TRect clipped{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, width_),
                      std::min(rect.bottom, height_)};
  if (clipped.IsEmpty()) return;
  if (dirty_.IsEmpty()) {
    dirty_ = clipped;
    return;
  }
  dirty_.left = std::min(dirty_.left, clipped.left);
  dirty_.top = std::min(dirty_.top, clipped.top);
  dirty_.right = std::max(dirty_.right, clipped.right);
  dirty_.bottom = std::max(dirty_.bottom, clipped.bottom);
}

TRect PixelBuffer::TakeDirty() {
  const TRect taken = dirty_;
  dirty_ = TRect{};
  return taken;
}

}  // namespace platform
