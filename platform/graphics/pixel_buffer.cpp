#include "platform/graphics/pixel_buffer.h"

#include <algorithm>
#include <cstring>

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
  parts_ = other.parts_;
  spans_ = other.spans_;
  own_.assign(other.data_, other.data_ + other.HeldPixels());
  data_ = own_.data();
  lent_ = false;
  dirty_ = other.dirty_;
  drawn_ = other.drawn_;
  background_ = other.background_;
}

std::size_t PixelBuffer::HeldPixels() const {
  if (spans_.empty()) return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  return spans_.back().offset + static_cast<std::size_t>(spans_.back().end - spans_.back().begin);
}

void PixelBuffer::LayOut() {
  spans_.clear();
  if (parts_.empty() || height_ == 0) return;
  spans_.assign(static_cast<std::size_t>(height_), Span{});
  for (const TRect& part : parts_) {
    const TRect in = Intersect(part, TRect{0, 0, width_, height_});
    for (int y = in.top; !in.IsEmpty() && y < in.bottom; ++y) {
      Span& span = spans_[static_cast<std::size_t>(y)];
      const bool none = span.begin == span.end;
      span.begin = none ? in.left : std::min(span.begin, in.left);
      span.end = none ? in.right : std::max(span.end, in.right);
    }
  }
  std::size_t offset = 0;
  for (Span& span : spans_) {
    span.offset = offset;
    offset += static_cast<std::size_t>(span.end - span.begin);
  }
}

void PixelBuffer::SetShownParts(std::vector<TRect> parts) {
  if (parts == parts_) return;
  const PixelBuffer before(*this);
  parts_ = std::move(parts);
  LayOut();
  Allocate();
  const std::uint32_t fill = ToNative(background_);
  for (int y = 0; y < height_; ++y) {
    std::uint32_t* row = Row(y);
    const int keptFrom = std::max(RowBegin(y), before.RowBegin(y));
    const int keptTo = std::min(RowEnd(y), before.RowEnd(y));
    for (int x = RowBegin(y); x < RowEnd(y); ++x)
      row[x] = x >= keptFrom && x < keptTo ? before.Row(y)[x] : fill;
  }
  dirty_ = DirtyRegion(TRect{0, 0, width_, height_});
}

bool PixelBuffer::Allocate() {
  const std::size_t count = HeldPixels();
  if (memory_) {
    // The old block goes back before the new one is lent, so the two are never held at once.
    if (lent_) memory_->GiveBack();
    lent_ = false;
    bool zeroed = false;
    if (count != 0 && spans_.empty()) {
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
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  LayOut();
  bool zeroed = Allocate();
  background_ = fill;
  if (!zeroed || ToNative(fill) != 0) std::fill(data_, data_ + HeldPixels(), ToNative(fill));
  drawn_ = TRect{};
  dirty_ = DirtyRegion(TRect{0, 0, width_, height_});
}

void PixelBuffer::Fill(TColor fill) {
  // Nothing drawn since the last fill of this colour: every pixel has it already.
  if (!drawn_.IsEmpty() || fill != background_)
    std::fill(data_, data_ + HeldPixels(), ToNative(fill));
  background_ = fill;
  drawn_ = TRect{};
  dirty_ = DirtyRegion(TRect{0, 0, width_, height_});
}

TColor PixelBuffer::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  if (x < RowBegin(y) || x >= RowEnd(y)) return background_;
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
  const std::size_t count = HeldPixels();
  std::vector<std::uint32_t> picture(data_, data_ + count);
  if (memory_) memory_->Leave();
  memory_ = memory;
  lent_ = false;
  Allocate();
  if (count != 0) std::memcpy(data_, picture.data(), count * sizeof(std::uint32_t));
}

}  // namespace platform
