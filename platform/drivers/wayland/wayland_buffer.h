#pragma once

#include "platform/drivers/wayland/wayland_protocols.h"

#include <cstdint>
#include <memory>

#include "platform/base/types.h"
#include "platform/graphics/dirty_region.h"

namespace platform::wayland {

// A picture of one surface in shared memory (a memfd), in the pixel buffer's own format
// (0x00RRGGBB, XRGB8888). The compositor reads it from the commit that attaches it until it
// releases it; meanwhile it is busy and nothing may write to it.
class ShmBuffer {
 public:
  // nullptr when the memory cannot be had.
  static std::unique_ptr<ShmBuffer> Create(wl_shm* shm, int width, int height);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  std::uint32_t* Row(int y) { return data_ + static_cast<std::size_t>(y) * width_; }
  wl_buffer* Get() const { return buffer_; }
  bool Busy() const { return busy_; }
  void Attached() { busy_ = true; }

  // The parts of it that no longer show what the pixels hold: all of it when new, then what
  // changed since it was last brought up to date (while the other buffer was on the screen),
  // the rectangles merged as they pile up.
  DirtyRegion stale;
  // How many of the surface's commits it missed since it was last brought up to date, up to
  // kMissedMany (new, or its rectangles not kept): with none or one, what those commits and the
  // next damage bring it up to date exactly, rectangle by rectangle.
  static constexpr int kMissedMany = 2;
  int missed = kMissedMany;

 private:
  ShmBuffer() = default;
  static void Release(void* data, wl_buffer* buffer);

  wl_buffer* buffer_ = nullptr;
  std::uint32_t* data_ = nullptr;
  std::size_t size_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool busy_ = false;
};

}  // namespace platform::wayland
