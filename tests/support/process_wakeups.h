#pragma once

#include <sys/types.h>

#include <fstream>
#include <string>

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

}  // namespace testing_support
