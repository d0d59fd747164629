// For the end-to-end tests under Wine: waits until a saver started next would find what the
// test set up, as the saver itself reads it at its start.
//
//   trelvo_start_wait X Y
//
// waits until no process holds the program's single-instance lock (Wine's server drops the one
// of a program that has ended a moment after its end, and a start before then would take the
// lock for held and end at once) and until GetCursorPos reads (X, Y): Wine answers GetCursorPos
// from the position its server last stored for about a tenth of a second after a window of it
// saw the pointer, so a saver started just after another one ended could read where that one
// last saw the pointer, not where the test has put it since. Once this program finds both, the
// next one started does too. Exits with 0 then, with 1 (saying what it found) when it has not
// within ten seconds.

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The lock's name, as the program makes it (platform/win32/single_instance.cpp).
constexpr const wchar_t* kLock = L"Local\\TRELVO.SingleInstance";

bool LockHeld() {
  HANDLE lock = OpenMutexW(SYNCHRONIZE, FALSE, kLock);
  if (!lock) return false;
  CloseHandle(lock);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: trelvo_start_wait X Y\n");
    return 2;
  }
  const POINT wanted{std::atoi(argv[1]), std::atoi(argv[2])};
  constexpr DWORD kBoundMs = 10'000;
  const DWORD start = GetTickCount();
  POINT at{};
  bool held = true;
  do {
    held = LockHeld();
    if (!held && GetCursorPos(&at) && at.x == wanted.x && at.y == wanted.y) return 0;
    Sleep(5);  // polling the system's answers, not standing in for them
  } while (GetTickCount() - start < kBoundMs);
  std::printf("%s; the cursor reads %ld,%ld\n", held ? "the lock is held" : "the lock is free",
              at.x, at.y);
  return 1;
}
