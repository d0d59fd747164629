#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>

namespace test {

// Waits for a child process to end, for at most `bound`; a child still running then is killed.
// Returns its exit code, or nothing when it had to be killed or died of a signal.
inline std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds bound) {
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  bool ended = true;
  if (pidfd >= 0) {
    pollfd wait{pidfd, POLLIN, 0};
    ended = poll(&wait, 1, static_cast<int>(bound.count())) == 1;
    close(pidfd);
  }
  if (!ended) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!ended || !WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

}  // namespace test
