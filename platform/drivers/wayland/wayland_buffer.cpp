#include "platform/drivers/wayland/wayland_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

namespace platform::wayland {

std::unique_ptr<ShmBuffer> ShmBuffer::Create(wl_shm* shm, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  std::size_t stride = static_cast<std::size_t>(width) * 4;
  std::size_t size = stride * static_cast<std::size_t>(height);
  int fd = memfd_create("trelvo-surface", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
    close(fd);
    return nullptr;
  }
  void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  std::unique_ptr<ShmBuffer> buffer(new ShmBuffer);
  buffer->data_ = static_cast<std::uint32_t*>(data);
  buffer->size_ = size;
  buffer->width_ = width;
  buffer->height_ = height;
  buffer->stale = DirtyRegion(TRect{0, 0, width, height});
  // The pool is only the way to the buffer: the buffer keeps the memory when both are gone.
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(size));
  buffer->buffer_ = wl_shm_pool_create_buffer(
      pool, 0, width, height, static_cast<std::int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  static const wl_buffer_listener listener{.release = Release};
  wl_buffer_add_listener(buffer->buffer_, &listener, buffer.get());
  return buffer;
}

ShmBuffer::~ShmBuffer() {
  if (buffer_) wl_buffer_destroy(buffer_);
  if (data_) munmap(data_, size_);
}

void ShmBuffer::Release(void* data, wl_buffer*) {
  static_cast<ShmBuffer*>(data)->busy_ = false;
}

}  // namespace platform::wayland
