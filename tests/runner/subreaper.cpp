// Runs a command as a subreaper: every process it starts that outlives its parent becomes a
// child of this one instead of init's, so that the test command can tell what its run left
// running, whatever detached itself on the way. The attribute stays across exec.
//
//   subreaper COMMAND [ARGS...]
//
// Built and used by tools/dev.sh, before any other build.

#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: subreaper COMMAND [ARGS...]\n");
    return 2;
  }
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    std::fprintf(stderr, "subreaper: %s\n", std::strerror(errno));
    return 1;
  }
  execvp(argv[1], argv + 1);
  std::fprintf(stderr, "subreaper: %s: %s\n", argv[1], std::strerror(errno));
  return 127;
}
