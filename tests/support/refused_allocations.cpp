#include "tests/support/refused_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The smallest block refused; none while no RefusedAllocations lives.
std::atomic<std::size_t> refusedFrom{0};

void* Allocate(std::size_t size) {
  const std::size_t limit = refusedFrom.load(std::memory_order_relaxed);
  if (limit != 0 && size >= limit) throw std::bad_alloc();
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

}  // namespace

namespace test {

RefusedAllocations::RefusedAllocations(std::size_t bytes) {
  refusedFrom = bytes;
}

RefusedAllocations::~RefusedAllocations() {
  refusedFrom = 0;
}

}  // namespace test

// Every form given back with free() (the aligned ones are left to the library, which pairs
// them itself).
void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
