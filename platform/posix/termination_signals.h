#pragma once

#include <signal.h>

namespace platform {

// SIGTERM, SIGINT and SIGHUP as something to read rather than a sudden death, so that a host
// or a terminal stopping the program still gets a clean end: forms hidden, grabs and the
// cursor given back, exit code 0.
class TerminationSignals {
 public:
  TerminationSignals();  // blocks them for this thread and opens a descriptor to read them
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  int Fd() const { return fd_; }
  // Whether one has arrived; once true it stays true.
  bool Received();

 private:
  int fd_ = -1;
  bool received_ = false;
  sigset_t previousMask_{};  // the thread's mask before, restored at the end
};

}  // namespace platform
