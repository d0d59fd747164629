#pragma once

namespace bench {

// Processor time (user and kernel) this process has used so far, in seconds.
double CpuSeconds();

}  // namespace bench
