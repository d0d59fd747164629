#include "platform/posix/termination_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGALRM};

volatile sig_atomic_t received = 0;
int writeEnd = -1;

void OnStop(int) {
  int saved = errno;
  if (!received) {
    received = 1;
    alarm(TerminationSignals::kGraceSeconds);
  }
  if (writeEnd >= 0) {
    char byte = 1;
    ssize_t ignored = write(writeEnd, &byte, 1);  // a full pipe already says enough
    (void)ignored;
  }
  errno = saved;
}

// The grace period is over and the clean end has not come: end now, as a clean end would.
void OnGraceOver(int) {
  _exit(0);
}

}  // namespace

TerminationSignals::TerminationSignals() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    readEnd_ = ends[0];
    writeEnd = ends[1];
  }
  received = 0;
  for (int i = 0; i < 4; ++i) {
    struct sigaction action {};
    action.sa_handler = kSignals[i] == SIGALRM ? OnGraceOver : OnStop;
    sigemptyset(&action.sa_mask);
    for (int blocked : kSignals)
      sigaddset(&action.sa_mask, blocked);
    action.sa_flags = SA_RESTART;
    sigaction(kSignals[i], &action, &previous_[i]);
  }
}

TerminationSignals::~TerminationSignals() {
  // The grace period, if running, stays armed: the end it guards is not over yet.
  for (int i = 0; i < 3; ++i)
    sigaction(kSignals[i], &previous_[i], nullptr);
  if (!received) sigaction(SIGALRM, &previous_[3], nullptr);
  int end = writeEnd;
  writeEnd = -1;
  if (end >= 0) close(end);
  if (readEnd_ >= 0) close(readEnd_);
}

bool TerminationSignals::Received() const {
  return received != 0;
}

void TerminationSignals::Drain() {
  char bytes[64];
  while (readEnd_ >= 0 && read(readEnd_, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace platform
