#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench {

// A count of ticks that another process can read while this one runs: a 64-bit counter at the
// start of the file named by BENCH_TICKS, shared by mapping, and after it the count of pixels
// the program has sent the X server as images. Without the variable it counts in private memory.
class SharedTickCounter {
 public:
  SharedTickCounter() {
    const char* path = std::getenv("BENCH_TICKS");
    if (path) {
      int fd = open(path, O_RDWR | O_CLOEXEC);
      if (fd >= 0) {
        void* map =
            mmap(nullptr, 2 * sizeof(std::uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        if (map != MAP_FAILED) count_ = static_cast<std::atomic<std::uint64_t>*>(map);
      }
    }
    if (!count_) count_ = local_;
  }
  void Tick() { count_[0].fetch_add(1, std::memory_order_relaxed); }
  void AddPixels(std::uint64_t pixels) { count_[1].fetch_add(pixels, std::memory_order_relaxed); }

 private:
  std::atomic<std::uint64_t> local_[2]{};
  std::atomic<std::uint64_t>* count_ = nullptr;
};

}  // namespace bench
