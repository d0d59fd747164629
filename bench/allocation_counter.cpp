#include "bench/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The global allocation functions are replaced for the whole benchmark executable. They live in
// a file of their own so that no caller sees their bodies: the compiler would otherwise pair an
// inlined malloc with a free it cannot match and warn.

namespace {
std::atomic<std::int64_t> allocations{0};
}  // namespace

std::int64_t bench::AllocationCount() {
  return allocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return ::operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
