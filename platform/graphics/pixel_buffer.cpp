#include "platform/graphics/pixel_buffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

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
  std::vector<TRect> parts = other.parts_;
  std::vector<Span> spans = other.spans_;
  own_.assign(other.data_, other.data_ + other.HeldPixels());
  width_ = other.width_;
  height_ = other.height_;
  parts_ = std::move(parts);
  spans_ = std::move(spans);
  data_ = own_.data();
  lent_ = false;
  dirty_ = other.dirty_;
  drawn_ = other.drawn_;
  background_ = other.background_;
}

std::size_t PixelBuffer::Held(const std::vector<Span>& spans, int width, int height) {
  if (spans.empty()) return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  return spans.back().offset + static_cast<std::size_t>(spans.back().end - spans.back().begin);
}

std::size_t PixelBuffer::HeldPixels() const {
  return Held(spans_, width_, height_);
}

std::vector<PixelBuffer::Span> PixelBuffer::LayOut(const std::vector<TRect>& parts, int width,
                                                   int height) {
  std::vector<Span> spans;
  if (parts.empty() || height == 0) return spans;
  spans.assign(static_cast<std::size_t>(height), Span{});
  for (const TRect& part : parts) {
    const TRect in = Intersect(part, TRect{0, 0, width, height});
    for (int y = in.top; !in.IsEmpty() && y < in.bottom; ++y) {
      Span& span = spans[static_cast<std::size_t>(y)];
      const bool none = span.begin == span.end;
      span.begin = none ? in.left : std::min(span.begin, in.left);
      span.end = none ? in.right : std::max(span.end, in.right);
    }
  }
  std::size_t offset = 0;
  for (Span& span : spans) {
    span.offset = offset;
    offset += static_cast<std::size_t>(span.end - span.begin);
  }
  return spans;
}

void PixelBuffer::SetShownParts(std::vector<TRect> parts) {
  if (parts == parts_) return;
  const PixelBuffer before(*this);
  std::vector<Span> spans = LayOut(parts, width_, height_);
  const int width = width_;
  const int height = height_;
  Allocate(width, height, spans);
  width_ = width;
  height_ = height;
  parts_ = std::move(parts);
  spans_ = std::move(spans);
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

bool PixelBuffer::Allocate(int width, int height, const std::vector<Span>& spans) {
  const std::size_t count = Held(spans, width, height);
  if (memory_) {
    if (lent_) {
      // The old block goes back before the new one is lent, so the two are never held at once;
      // until the new one is had the buffer is empty, never pointing at the block given back.
      memory_->GiveBack();
      lent_ = false;
      width_ = 0;
      height_ = 0;
      spans_.clear();
      data_ = own_.data();
      dirty_.Clear();
      drawn_ = TRect{};
    }
    bool zeroed = false;
    // Lent memory holds whole rows only.
    if (count != 0 && spans.empty()) {
      if (std::uint32_t* block = memory_->Lend(width, height, zeroed)) {
        std::vector<std::uint32_t>().swap(own_);
        data_ = block;
        lent_ = true;
        return zeroed;
      }
    }
  }
  if (count > own_.capacity()) {
    // Had first: should it fail, the buffer keeps its old block and size.
    std::vector<std::uint32_t> room(count);
    own_.swap(room);
  } else {
    own_.assign(count, 0);
  }
  data_ = own_.data();
  return true;
}

void PixelBuffer::Reset(int width, int height, TColor fill) {
  fill = ColorToRGB(fill);
  width = std::max(width, 0);
  height = std::max(height, 0);
  std::vector<Span> spans = LayOut(parts_, width, height);
  const bool zeroed = Allocate(width, height, spans);
  width_ = width;
  height_ = height;
  spans_ = std::move(spans);
  background_ = fill;
  if (!zeroed || ToNative(fill) != 0) std::fill(data_, data_ + HeldPixels(), ToNative(fill));
  drawn_ = TRect{};
  dirty_ = DirtyRegion(TRect{0, 0, width_, height_});
}

void PixelBuffer::Fill(TColor fill) {
  fill = ColorToRGB(fill);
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
  // Copied aside first: should that fail, nothing has changed.
  std::vector<std::uint32_t> picture(data_, data_ + count);
  if (memory_) memory_->Leave();
  memory_ = memory;
  lent_ = false;
  own_.swap(picture);
  data_ = own_.data();
  // Lent memory holds whole rows only.
  if (!memory_ || count == 0 || !spans_.empty()) return;
  bool zeroed = false;
  if (std::uint32_t* block = memory_->Lend(width_, height_, zeroed)) {
    std::memcpy(block, own_.data(), count * sizeof(std::uint32_t));
    std::vector<std::uint32_t>().swap(own_);
    data_ = block;
    lent_ = true;
  }
}

}  // namespace platform
