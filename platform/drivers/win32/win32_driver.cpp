#include "platform/drivers/win32/win32_driver.h"

#include "platform/win32/windows_api.h"

#include <algorithm>
#include <cstdio>

#include "platform/drivers/win32/win32_clock.h"
#include "platform/drivers/win32/win32_colors.h"
#include "platform/drivers/win32/win32_driver_impl.h"
#include "platform/graphics/colors.h"
#include "platform/win32/wide_text.h"

namespace platform {

std::unique_ptr<Driver> OpenWin32Driver(std::string& error) {
  auto driver = std::make_unique<win32::Win32Driver>();
  if (!driver->Registered()) {
    error = "the system refused the program's window class";
    return nullptr;
  }
  return driver;
}

}  // namespace platform

namespace platform::win32 {

namespace {

constexpr wchar_t kClassName[] = L"Trelvo";

LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return NativeWindow::Procedure(hwnd, message, wParam, lParam);
}

TPoint ToPoint(LONG x, LONG y) {
  return TPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

TRect ToRect(const RECT& r) {
  return TRect{r.left, r.top, r.right, r.bottom};
}

bool IsInput(UINT message) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return true;
    default:
      return false;
  }
}

}  // namespace

Win32Driver::Win32Driver() {
  ReadSystemColors();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  icon_ = LoadImageW(instance, L"MAINICON", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // A DC of each window's own, kept for its life: presenting gets no DC from the system.
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = &WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = static_cast<HICON>(icon_);
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.lpszClassName = kClassName;
  windowClass_ = RegisterClassExW(&windowClass);
}

Win32Driver::~Win32Driver() {
  SetSystemColors(kClassicSystemColors);  // as the platform has them without a driver
  windows_.clear();
  if (counterLowered_) ShowCursor(TRUE);
  if (windowClass_) UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
}

Micros Win32Driver::Now() {
  return MonotonicMicros();
}

std::uint32_t Win32Driver::TimeOfDayMs() {
  return LocalTimeOfDayMs();
}

// Every monitor: the virtual screen, whose origin may lie left of or above the primary one's.
TRect Win32Driver::ScreenRect() {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return TRect{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
               top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// Where a dialog is centred: the work area (less the taskbar) of the monitor the user is at,
// the one that holds the cursor.
TRect Win32Driver::PrimaryMonitorRect() {
  POINT cursor{};
  GetCursorPos(&cursor);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY), &info))
    return ToRect(info.rcWork);
  return TRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

TRect Win32Driver::MaximizedBounds(WindowId window) {
  NativeWindow* native = Find(window);
  return native && native->Adopted() ? native->HostBounds() : ScreenRect();
}

int Win32Driver::PixelsPerInch(WindowId window) {
  NativeWindow* native = Find(window);
  return native ? native->PixelsPerInch() : static_cast<int>(GetDpiForSystem());
}

bool Win32Driver::AllocateTimer() {
  wait_.Hold();
  return true;
}

void Win32Driver::FreeTimer() {
  wait_.Release();
}

NativeWindow* Win32Driver::Find(WindowId window) const {
  auto it = std::ranges::find_if(windows_, [&](const auto& w) { return w->Id() == window; });
  return it == windows_.end() ? nullptr : it->get();
}

NativeWindow* Win32Driver::FindByHandle(void* hwnd) const {
  if (!hwnd) return nullptr;
  auto it = std::ranges::find_if(windows_, [&](const auto& w) { return w->Handle() == hwnd; });
  return it == windows_.end() ? nullptr : it->get();
}

bool Win32Driver::LiesOverTopmost(const NativeWindow& window) const {
  const NativeWindow* under = window.LiesOver() != 0 ? Find(window.LiesOver()) : nullptr;
  return under && under->Visible() && (under->Exclusive() || under->StaysOnTop());
}

int Win32Driver::StepsOverExclusive(const NativeWindow& window) const {
  const NativeWindow* at = &window;
  // Bounded by the number of windows, whatever the styles say.
  for (std::size_t steps = 0; at && steps <= windows_.size(); ++steps) {
    if (!at->Visible()) return -1;
    if (at->Exclusive()) return static_cast<int>(steps);
    at = at->LiesOver() != 0 ? Find(at->LiesOver()) : nullptr;
  }
  return -1;
}

void Win32Driver::RaiseOverOthers() {
  std::vector<std::pair<int, NativeWindow*>> raised;
  for (const auto& window : windows_)
    if (int steps = StepsOverExclusive(*window); steps >= 0)
      raised.emplace_back(steps, window.get());
  std::ranges::stable_sort(raised, {}, &std::pair<int, NativeWindow*>::first);
  for (const auto& [steps, window] : raised)
    window->RaiseTopmost();
}

WindowId Win32Driver::CreateNativeWindow(const WindowStyle& style, PixelBuffer& pixels) {
  // A window that lies over one of ours is owned by it, so that the system keeps it above.
  WindowStyle owned = style;
  if (const NativeWindow* under = style.over != 0 ? Find(style.over) : nullptr;
      under && under->Valid())
    owned.owner = reinterpret_cast<std::uintptr_t>(under->Handle());
  auto window = std::make_unique<NativeWindow>(context_, nextId_, owned, pixels, kClassName, icon_);
  if (!window->Valid()) return 0;
  windows_.push_back(std::move(window));
  return nextId_++;
}

WindowId Win32Driver::AdoptNativeWindow(std::uint64_t native, PixelBuffer& pixels,
                                        std::string& error) {
  HWND host = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(native));
  char name[32];
  std::snprintf(name, sizeof name, "%llu", static_cast<unsigned long long>(native));
  if (native == 0 || !IsWindow(host)) {
    error = std::string("no window ") + name;
    return 0;
  }
  auto window = std::make_unique<NativeWindow>(context_, nextId_, host, pixels, kClassName);
  if (!window->Valid()) {
    error = std::string("cannot draw in window ") + name;
    return 0;
  }
  windows_.push_back(std::move(window));
  return nextId_++;
}

void Win32Driver::DestroyNativeWindow(WindowId window) {
  std::erase_if(windows_, [&](const auto& w) { return w->Id() == window; });
}

void Win32Driver::SetWindowVisible(WindowId window, bool visible) {
  NativeWindow* native = Find(window);
  if (!native) return;
  // A window over the saver (a message box) is topmost too, so that nothing comes between; one
  // shown while the saver holds the screen that does not lie over it goes below it.
  const NativeWindow* under = native->LiesOver() != 0 ? Find(native->LiesOver()) : nullptr;
  const bool beneath =
      visible && !native->Exclusive() && !(under && StepsOverExclusive(*under) >= 0) &&
      std::ranges::any_of(windows_, [](const auto& w) { return w->Exclusive() && w->Visible(); });
  native->SetVisible(visible, visible && LiesOverTopmost(*native), beneath);
  if (beneath) RaiseOverOthers();
}

void Win32Driver::ActivateWindow(WindowId window) {
  if (NativeWindow* native = Find(window)) native->Activate();
}

void Win32Driver::SetWindowBounds(WindowId window, const TRect& clientBounds) {
  if (NativeWindow* native = Find(window)) native->SetBounds(clientBounds);
}

void Win32Driver::SetWindowCaption(WindowId window, std::string_view caption) {
  if (NativeWindow* native = Find(window)) native->SetCaption(caption);
}

void Win32Driver::Present(WindowId window, const DirtyRegion& dirty) {
  if (NativeWindow* native = Find(window)) native->Present(dirty);
}

bool Win32Driver::Drain(DriverEvents& events, bool& posted) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit_ = true;
      return false;
    }
    NativeWindow* window = IsInput(msg.message) ? FindByHandle(msg.hwnd) : nullptr;
    if (!window) {
      // Characters come from TranslateMessage when the loop asks for them, never from here.
      if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR || msg.message == WM_DEADCHAR ||
          msg.message == WM_SYSDEADCHAR)
        continue;
      DispatchMessageW(&msg);
      continue;
    }
    TMsg input;
    input.hwnd = window->Id();
    input.message = static_cast<std::uint16_t>(msg.message);
    input.wParam = static_cast<std::uint16_t>(msg.wParam);
    input.lParam = static_cast<std::uint32_t>(msg.lParam);
    input.time = static_cast<std::uint32_t>(Now() / 1000);
    input.pt = ToPoint(msg.pt.x, msg.pt.y);
    events.PostMessage(input);
    posted = true;
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
      keys_[msg.wParam & 0xFF] = NativeKey{
          msg.hwnd, msg.message, msg.wParam, msg.lParam, static_cast<std::uint32_t>(msg.time),
          msg.pt.x, msg.pt.y};
      // The loop translates it before the next message is taken: the keyboard's state, which
      // TranslateMessage reads, is the one taking a message sets (Shift still down for the key
      // typed with it, however fast the keys came).
      return true;
    }
  }
  return true;
}

bool Win32Driver::Pump(Micros deadline, DriverEvents& events) {
  if (quit_) return false;
  for (bool waited = false;; waited = true) {
    bool posted = false;
    if (!Drain(events, posted)) return false;
    for (auto& window : windows_)
      if (window->Adopted() && window->Valid() && !window->FollowHost()) {
        PendingEvents::Event gone;
        gone.kind = PendingEvents::Kind::DestroyedByOther;
        gone.window = window->Id();
        pending_.Add(gone);
      }
    // Input taken off the queue counts too: the wait below wakes only for messages that arrive
    // after it, so a click drained here would otherwise sit until the next one came.
    const bool delivered = posted || !pending_.Empty();
    pending_.DeliverTo(events);
    if (waited || delivered) return true;
    wait_.Until(deadline == kForever ? kForever : deadline - Now());
  }
}

TPoint Win32Driver::CursorPos() {
  POINT cursor{};
  GetCursorPos(&cursor);
  return ToPoint(cursor.x, cursor.y);
}

// The system's display counter goes down once while the program hides the cursor. A preview in
// a host's window leaves the cursor alone: the host's thread shares our input state.
void Win32Driver::SetCursorVisible(bool visible) {
  cursorHidden_ = !visible;
  const bool inHost = std::ranges::any_of(windows_, [](const auto& w) { return w->Adopted(); });
  context_.cursorHidden = cursorHidden_ && !inHost;
  const bool lower = context_.cursorHidden;
  if (lower == counterLowered_) return;
  counterLowered_ = lower;
  ShowCursor(lower ? FALSE : TRUE);
  if (lower) SetCursor(nullptr);
}

// TranslateMessage puts the characters of the key-down on the queue, where they are taken at
// once: a dead key gives none, and the key after it the character the two make.
std::uint8_t Win32Driver::TranslateKey(const TMsg& keyDown) {
  const NativeKey& key = keys_[keyDown.wParam & 0xFF];
  if (!key.hwnd) return 0;
  MSG native{};
  native.hwnd = static_cast<HWND>(key.hwnd);
  native.message = key.message;
  native.wParam = key.wParam;
  native.lParam = key.lParam;
  native.time = key.time;
  native.pt = POINT{key.x, key.y};
  TranslateMessage(&native);
  keys_[keyDown.wParam & 0xFF] = NativeKey{};
  std::uint8_t typed = 0;
  MSG character{};
  for (UINT first : {UINT{WM_CHAR}, UINT{WM_SYSCHAR}})
    while (PeekMessageW(&character, native.hwnd, first, first + 1, PM_REMOVE)) {
      // The platform's characters are Latin-1: others type nothing.
      if (typed == 0 && (character.message == WM_CHAR || character.message == WM_SYSCHAR) &&
          character.wParam < 0x100)
        typed = static_cast<std::uint8_t>(character.wParam);
    }
  return typed;
}

// What a form left of a system key (Alt+F4, Alt+Space, F10) goes to the system as it came.
void Win32Driver::DefaultProcessing(const TMsg& msg) {
  if (msg.message != wm::SysKeyDown && msg.message != wm::SysKeyUp && msg.message != wm::SysChar)
    return;
  NativeWindow* window = Find(msg.hwnd);
  if (!window || !window->Valid() || window->Adopted()) return;
  DefWindowProcW(static_cast<HWND>(window->Handle()), msg.message, msg.wParam,
                 static_cast<LPARAM>(msg.lParam));
}

TextService& Win32Driver::Text() {
  return text_;
}

void Win32Driver::Beep() {
  MessageBeep(MB_OK);
}

// The box itself is a platform form, which lies over the form it comes up from (the saver
// too); a debugger sees the message too.
void Win32Driver::MessageBoxShown(WindowId window, std::string_view caption,
                                  std::string_view text) {
  std::string line(caption);
  line += ": ";
  line += text;
  line += "\n";
  OutputDebugStringW(Wide(line).c_str());
  Driver::MessageBoxShown(window, caption, text);
}

}  // namespace platform::win32
