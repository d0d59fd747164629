// A stand-in for the system's screen-saver chooser, for the end-to-end tests under Wine: it
// makes a window whose handle it prints, and reports on standard output what other programs
// put into it or under it. It takes commands from a file the test appends lines to.
//
//   trelvo_preview_host WIDTH HEIGHT COMMAND-FILE
//
// prints "window <hwnd>" once the window shows (decimal, as "/p" and "/c:" take it), then
// "child <width>x<height>" whenever a child window appears or changes its client size and
// "owned <caption>" for each window another program makes owned by ours. Commands, one a line:
// "size <width> <height>" gives the window that client size, "destroy" destroys it and ends the
// program with 0.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace {

constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMs = 10;
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;

std::string commandPath;
long commandOffset = 0;
std::map<HWND, SIZE> children;
std::set<HWND> owned;

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);  // the test reads the lines as they come
}

SIZE WindowSizeFor(int width, int height) {
  RECT rect{0, 0, width, height};
  AdjustWindowRect(&rect, kStyle, FALSE);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

BOOL CALLBACK ReportChild(HWND child, LPARAM) {
  RECT client{};
  GetClientRect(child, &client);
  SIZE size{client.right, client.bottom};
  auto known = children.find(child);
  if (known == children.end() || known->second.cx != size.cx || known->second.cy != size.cy) {
    children[child] = size;
    Say("child " + std::to_string(size.cx) + "x" + std::to_string(size.cy));
  }
  return TRUE;
}

BOOL CALLBACK ReportOwned(HWND window, LPARAM host) {
  if (GetWindow(window, GW_OWNER) != reinterpret_cast<HWND>(host) || !IsWindowVisible(window) ||
      owned.count(window))
    return TRUE;
  wchar_t caption[128] = {};
  GetWindowTextW(window, caption, 128);
  char narrow[256] = {};
  WideCharToMultiByte(CP_UTF8, 0, caption, -1, narrow, sizeof narrow, nullptr, nullptr);
  owned.insert(window);
  Say(std::string("owned ") + narrow);
  return TRUE;
}

// New lines of the command file since the last look.
void RunCommands(HWND window) {
  FILE* file = std::fopen(commandPath.c_str(), "rb");
  if (!file) return;
  std::fseek(file, commandOffset, SEEK_SET);
  char line[128];
  while (std::fgets(line, sizeof line, file)) {
    std::string text(line);
    if (text.empty() || text.back() != '\n') break;  // half written: read again next time
    commandOffset += static_cast<long>(text.size());
    int width = 0;
    int height = 0;
    if (std::sscanf(line, "size %d %d", &width, &height) == 2) {
      SIZE outer = WindowSizeFor(width, height);
      SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER);
    } else if (text == "destroy\n") {
      DestroyWindow(window);
      break;
    }
  }
  std::fclose(file);
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      RunCommands(window);
      if (IsWindow(window)) {
        EnumChildWindows(window, ReportChild, 0);
        EnumWindows(ReportOwned, reinterpret_cast<LPARAM>(window));
      }
      return 0;
    case WM_DESTROY:
      Say("destroyed");
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: trelvo_preview_host WIDTH HEIGHT COMMAND-FILE\n", stderr);
    return 2;
  }
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  commandPath = argv[3];
  _setmode(_fileno(stdout), _O_BINARY);  // lines end in "\n" alone, as the test splits them

  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  windowClass.lpszClassName = L"TrelvoPreviewHost";
  if (!RegisterClassW(&windowClass)) return 1;
  SIZE outer = WindowSizeFor(width, height);
  HWND window =
      CreateWindowExW(0, windowClass.lpszClassName, L"Preview host", kStyle, 40, 40, outer.cx,
                      outer.cy, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (!window) return 1;
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  SetTimer(window, kPollTimer, kPollMs, nullptr);
  Say("window " + std::to_string(reinterpret_cast<std::uintptr_t>(window)));

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
