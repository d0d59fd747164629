#include "platform/system/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

// A launcher may start us with standard descriptors closed. The next file or socket opened would
// then take one of those numbers, and whatever is written to standard output or error would go
// into it: into the X protocol stream, if it is the display's connection. They are opened on
// /dev/null before anything else is.
void UseParentConsole() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // It gets the lowest free number: this one, as those below it are open by now.
    if (open("/dev/null", O_RDWR) < 0) return;
  }
}

}  // namespace platform
