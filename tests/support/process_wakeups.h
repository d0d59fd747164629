#pragma once

#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace testing_support {

// How often a process has slept and been woken: its voluntary context switches; -1 when it is
// not there.
inline long Wakeups(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(24));
  return -1;
}

// Whether the process comes to sleep through a whole `span` without a single wake-up, looked at
// span after span for at most `bound`. The span is what is observed, not a wait for something.
inline bool SleepsThrough(pid_t pid,
                          std::chrono::milliseconds span = std::chrono::milliseconds(600),
                          std::chrono::milliseconds bound = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + bound;
  do {
    const long before = Wakeups(pid);
    std::this_thread::sleep_for(span);
    if (before >= 0 && Wakeups(pid) == before) return true;
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

}  // namespace testing_support
