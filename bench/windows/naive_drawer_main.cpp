// The way a first Win32 saver is written: SetTimer at 1 ms, and on each WM_TIMER one line drawn
// through a window DC and flushed. Reports the same figures as trelvo_timer_rate.exe, and
// prints "measuring" as its measured window opens.
//
//   trelvo_naive_drawer.exe [seconds]

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "bench/windows/process_times.h"

namespace {

struct Run {
  long ticks = 0;
  long wakes = 0;
  LARGE_INTEGER start{};
  double cpuStart = 0;
};

Run run;

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    if (run.ticks++ == 0) {
      QueryPerformanceCounter(&run.start);
      run.cpuStart = bench::CpuSeconds();
      std::printf("measuring\n");
      std::fflush(stdout);
    }
    HDC dc = GetDC(hwnd);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    MoveToEx(dc, static_cast<int>(run.ticks % 1000), 0, nullptr);
    LineTo(dc, static_cast<int>((run.ticks * 7) % 1000), 700);
    GdiFlush();
    ReleaseDC(hwnd, dc);
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = &Procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = L"NaiveDrawer";
  RegisterClassW(&windowClass);
  HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, L"NaiveDrawer", L"", WS_POPUP | WS_VISIBLE, 0, 0,
                              GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                              nullptr, windowClass.hInstance, nullptr);
  SetTimer(hwnd, 1, 1, nullptr);
  LARGE_INTEGER frequency{}, now{};
  QueryPerformanceFrequency(&frequency);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ++run.wakes;
    DispatchMessageW(&msg);
    QueryPerformanceCounter(&now);
    if (run.ticks > 0 &&
        static_cast<double>(now.QuadPart - run.start.QuadPart) / frequency.QuadPart >= seconds)
      break;
  }
  const double elapsed =
      static_cast<double>(now.QuadPart - run.start.QuadPart) / frequency.QuadPart;
  const double cpu = bench::CpuSeconds() - run.cpuStart;
  std::printf("naive:  ticks/s %.1f  wake-ups/s %.1f  cpu %% %.2f\n",
              static_cast<double>(run.ticks - 1) / elapsed,
              static_cast<double>(run.wakes) / elapsed, cpu / elapsed * 100);
  std::fflush(stdout);
  DestroyWindow(hwnd);
  return 0;
}
