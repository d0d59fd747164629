// For the end-to-end tests under Wine: waits until the system's cursor position, as a Windows
// program reads it with GetCursorPos, is the point given. Wine answers GetCursorPos from the
// position its server last stored for about a tenth of a second after a window of it saw the
// pointer, so a saver started just after another one ended could read where that one last saw
// the pointer, not where the test has put it since; once this program reads the new point, the
// next program started reads it too.
//
//   trelvo_cursor_wait X Y
//
// exits with 0 once GetCursorPos reads (X, Y), with 1 (printing the last point read) when it
// has not within ten seconds.

#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: trelvo_cursor_wait X Y\n");
    return 2;
  }
  const POINT wanted{std::atoi(argv[1]), std::atoi(argv[2])};
  constexpr DWORD kBoundMs = 10'000;
  const DWORD start = GetTickCount();
  POINT at{};
  do {
    if (GetCursorPos(&at) && at.x == wanted.x && at.y == wanted.y) return 0;
    Sleep(5);  // polling the system's answer, not standing in for it
  } while (GetTickCount() - start < kBoundMs);
  std::printf("the cursor reads %ld,%ld\n", at.x, at.y);
  return 1;
}
