#include "platform/graphics/pixel_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/colors.h"
#include "platform/graphics/pixel_memory.h"

namespace platform {

PixelBuffer::PixelBuffer(const PixelBuffer& other) {
  CopyFrom(other);
}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
  if (this != &other) {
    UseMemory(nullptr);
    CopyFrom(other);
  }
  return *this;
}

PixelBuffer::~PixelBuffer() {
  if (memory_) memory_->Leave();
}

void PixelBuffer::CopyFrom(const PixelBuffer& other) {
  width_ = other.width_;
  height_ = other.height_;
  own_.assign(other.data_, other.data_ + static_cast<std::size_t>(width_) * height_);
  data_ = own_.data();
  lent_ = false;
  dirty_ = other.dirty_;
  drawn_ = other.drawn_;
  background_ = other.background_;
}

bool PixelBuffer::Allocate() {
  const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  if (memory_) {
    // The old block goes back before the new one is lent, so the two are never held at once.
    if (lent_) memory_->GiveBack();
    lent_ = false;
    bool zeroed = false;
    if (count != 0) {
      if (std::uint32_t* block = memory_->Lend(width_, height_, zeroed)) {
        std::vector<std::uint32_t>().swap(own_);
        data_ = block;
        lent_ = true;
        return zeroed;
      }
    }
  }
  own_.assign(count, 0);
  data_ = own_.data();
  return true;
}

void PixelBuffer::Reset(int width, int height, TColor fill) {
  fill = ColorToRGB(fill);
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  bool zeroed = Allocate();
  background_ = fill;
  if (!zeroed || ToNative(fill) != 0)
    std::fill(data_, data_ + static_cast<std::size_t>(width_) * height_, ToNative(fill));
  drawn_ = TRect{};
  dirty_ = DirtyRegion(TRect{0, 0, width_, height_});
}

void PixelBuffer::Fill(TColor fill) {
  fill = ColorToRGB(fill);
  // Nothing drawn since the last fill of this colour: every pixel has it already.
  if (!drawn_.IsEmpty() || fill != background_)
    std::fill(data_, data_ + static_cast<std::size_t>(width_) * height_, ToNative(fill));
  background_ = fill;
  drawn_ = TRect{};
  dirty_ = DirtyRegion(TRect{0, 0, width_, height_});
}

TColor PixelBuffer::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return FromNative(Row(y)[x]);
}

void PixelBuffer::MarkDirty(const TRect& rect) {
  const TRect clipped{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, width_),
                      std::min(rect.bottom, height_)};
  if (clipped.IsEmpty()) return;
  dirty_.Add(clipped);
  drawn_ = Union(drawn_, clipped);
}

DirtyRegion PixelBuffer::TakeDirty() {
  const DirtyRegion taken = dirty_;
  dirty_.Clear();
  return taken;
}

void PixelBuffer::UseMemory(PixelMemory* memory) {
  if (memory == memory_) return;
  const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  std::vector<std::uint32_t> picture(data_, data_ + count);
  if (memory_) memory_->Leave();
  memory_ = memory;
  lent_ = false;
  Allocate();
  if (count != 0) std::memcpy(data_, picture.data(), count * sizeof(std::uint32_t));
}

}  // namespace platform
