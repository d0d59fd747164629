#pragma once

#include <signal.h>

namespace platform {

// SIGTERM, SIGINT and SIGHUP as something to read rather than a sudden death, so that a host
// or a terminal stopping the program still gets a clean end: forms hidden, grabs and the
// cursor given back, exit code 0. A descriptor becomes readable when one arrives, for a wait
// to watch beside its others.
//
// The clean end may itself hang on a display server that has stopped reading (a write into a
// full socket, a round trip that is never answered), and a stopping signal must stop the
// program whatever the server does: so the first one also starts a grace period, after which
// the process ends at once with exit code 0, giving back only what the kernel takes back.
class TerminationSignals {
 public:
  static constexpr unsigned kGraceSeconds = 1;

  TerminationSignals();   // installs the handlers; only one object at a time
  ~TerminationSignals();  // and puts the previous ones back
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  int Fd() const { return readEnd_; }
  // Whether one has arrived; once true it stays true. Reads nothing.
  bool Received() const;
  // Empties the descriptor once a wait has found it readable.
  void Drain();

 private:
  int readEnd_ = -1;
  struct sigaction previous_[4] = {};  // SIGTERM, SIGINT, SIGHUP, SIGALRM
};

}  // namespace platform
