#pragma once

#include <cstddef>

namespace test {

// While one lives, operator new refuses (std::bad_alloc) every block of at least `bytes`, as an
// allocator does when memory runs out: small blocks are still had. The replaced operator new
// is in refused_allocations.cpp, linked into the tests.
class RefusedAllocations {
 public:
  explicit RefusedAllocations(std::size_t bytes);
  ~RefusedAllocations();
  RefusedAllocations(const RefusedAllocations&) = delete;
  RefusedAllocations& operator=(const RefusedAllocations&) = delete;
};

}  // namespace test
