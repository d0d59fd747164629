#pragma once

#include <cstdint>

namespace bench {

// Allocations made through global operator new since the program started, by any thread.
std::int64_t AllocationCount();

}  // namespace bench
