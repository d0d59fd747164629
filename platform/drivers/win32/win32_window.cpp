#include "platform/drivers/win32/win32_window.h"

#include "platform/win32/windows_api.h"

#include <oleacc.h>

#include <cstring>

#include "platform/drivers/win32/win32_clock.h"
#include "platform/drivers/win32/win32_msaa.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/win32/wide_text.h"

namespace platform::win32 {

namespace {

struct Styles {
  DWORD style;
  DWORD exStyle;
};

Styles StylesFor(const WindowStyle& style) {
  Styles s{WS_POPUP | WS_CLIPCHILDREN, 0};
  switch (style.frame) {
    case FrameStyle::None:
      break;
    case FrameStyle::Dialog:
      // A fixed frame: no sizing border, and no minimise or maximise box.
      s.style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
      s.exStyle = WS_EX_WINDOWEDGE;
      break;
    case FrameStyle::Sizeable:
      s.style = WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN;
      s.exStyle = WS_EX_WINDOWEDGE;
      break;
  }
  if (style.frame != FrameStyle::None && style.systemMenu) s.style |= WS_SYSMENU;
  if (style.stayOnTop || style.exclusive) s.exStyle |= WS_EX_TOPMOST;
  // The saver is no application of its own to switch to: no taskbar button, no Alt+Tab entry.
  if (style.exclusive) s.exStyle |= WS_EX_TOOLWINDOW;
  return s;
}

// The frame at the scale of the monitor the window is on (before it exists, the system's): a
// per-monitor aware program gets no frame scaled for it.
RECT WindowRectFor(const TRect& client, const Styles& styles, HWND hwnd) {
  RECT rect{client.left, client.top, client.right, client.bottom};
  AdjustWindowRectExForDpi(&rect, styles.style, FALSE, styles.exStyle,
                           hwnd ? GetDpiForWindow(hwnd) : GetDpiForSystem());
  return rect;
}

// The owner a host named, when it is a window still there.
HWND OwnerOf(const WindowStyle& style) {
  HWND owner = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(style.owner));
  return owner && IsWindow(owner) ? owner : nullptr;
}

std::int16_t Coordinate(LONG value) {
  return static_cast<std::int16_t>(value);
}

}  // namespace

NativeWindow::NativeWindow(WindowContext& context, WindowId id, const WindowStyle& style,
                           PixelBuffer& pixels, const wchar_t* windowClass, void* icon)
    : context_(context),
      id_(id),
      style_(style),
      pixels_(pixels),
      windowClass_(windowClass),
      icon_(icon) {
  Create();
}

void NativeWindow::Create() {
  const Styles styles = StylesFor(style_);
  const RECT rect = WindowRectFor(style_.bounds, styles, nullptr);
  ourChange_ = true;
  hwnd_ = CreateWindowExW(styles.exStyle, windowClass_, Wide(style_.caption).c_str(), styles.style,
                          rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                          OwnerOf(style_), nullptr, GetModuleHandleW(nullptr), this);
  ourChange_ = false;
  if (!hwnd_) return;
  HWND hwnd = static_cast<HWND>(hwnd_);
  dc_ = GetDC(hwnd);
  if (icon_) {
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  }
  if (style_.frame != FrameStyle::None && style_.systemMenu) TrimSystemMenu();
  pixels_.UseMemory(&memory_);
}

NativeWindow::NativeWindow(WindowContext& context, WindowId id, void* host, PixelBuffer& pixels,
                           const wchar_t* windowClass)
    : context_(context), id_(id), pixels_(pixels), host_(host) {
  RECT client{};
  if (!GetClientRect(static_cast<HWND>(host), &client)) return;
  style_.bounds = TRect{0, 0, client.right, client.bottom};
  style_.frame = FrameStyle::None;
  // Disabled: the host keeps the mouse and the keyboard for itself.
  ourChange_ = true;
  hwnd_ = CreateWindowExW(0, windowClass, L"", WS_CHILD | WS_DISABLED | WS_CLIPSIBLINGS, 0, 0,
                          client.right, client.bottom, static_cast<HWND>(host), nullptr,
                          GetModuleHandleW(nullptr), this);
  ourChange_ = false;
  if (!hwnd_) return;
  dc_ = GetDC(static_cast<HWND>(hwnd_));
  pixels_.UseMemory(&memory_);
}

NativeWindow::~NativeWindow() {
  pixels_.UseMemory(nullptr);
  if (!hwnd_) return;
  HWND hwnd = static_cast<HWND>(hwnd_);
  if (visible_) {
    if (Exclusive()) ReleaseCapture();
  }
  WatchDisplay(false);
  ourChange_ = true;
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);  // nothing more reaches this object
  if (dc_) ReleaseDC(hwnd, static_cast<HDC>(dc_));
  if (!destroyed_) DestroyWindow(hwnd);
}

// Close stays; Move stays for a frame that has a title bar to drag. A fixed frame offers no
// size, minimise or maximise, and neither does its menu.
void NativeWindow::TrimSystemMenu() {
  HMENU menu = GetSystemMenu(static_cast<HWND>(hwnd_), FALSE);
  if (!menu) return;
  for (UINT command : {SC_RESTORE, SC_MINIMIZE, SC_MAXIMIZE})
    DeleteMenu(menu, command, MF_BYCOMMAND);
  if (style_.frame != FrameStyle::Sizeable) DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
}

void NativeWindow::SetVisible(bool visible, bool aboveAll, bool beneath) {
  // Destroyed by another program: showing it again makes a new one; a host's window is gone.
  if (visible && destroyed_ && !Adopted()) {
    destroyed_ = false;
    Create();
  }
  if (!hwnd_) return;
  HWND hwnd = static_cast<HWND>(hwnd_);
  ourChange_ = true;
  if (!visible) {
    if (visible_ && Exclusive()) ReleaseCapture();
    visible_ = false;
    ShowWindow(hwnd, SW_HIDE);
    ourChange_ = false;
    WatchDisplay(false);
    return;
  }
  visible_ = true;
  WatchDisplay(true);
  if (Adopted()) {
    ShowWindow(hwnd, SW_SHOWNA);
    ourChange_ = false;
    return;
  }
  // Every pixel goes out with the first paint the showing causes.
  HWND after = Exclusive() || aboveAll || style_.stayOnTop ? HWND_TOPMOST : HWND_TOP;
  SetWindowPos(hwnd, after, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | (beneath ? SWP_NOACTIVATE : 0));
  ourChange_ = false;
  if (!beneath) Activate();
}

// Registering sends the display's state at once; every window of ours that shows hears each
// change, which the shared context tells the platform once.
void NativeWindow::WatchDisplay(bool watch) {
  if (watch && !displayWatch_ && hwnd_) {
    displayWatch_ = RegisterPowerSettingNotification(
        static_cast<HWND>(hwnd_), &GUID_CONSOLE_DISPLAY_STATE, DEVICE_NOTIFY_WINDOW_HANDLE);
  } else if (!watch && displayWatch_) {
    UnregisterPowerSettingNotification(static_cast<HPOWERNOTIFY>(displayWatch_));
    displayWatch_ = nullptr;
  }
}

// Off (0) shows nothing; dimmed (2) still shows the picture, as on (1) does.
void NativeWindow::DisplayState(unsigned long state) {
  bool on = state != 0;
  if (on == context_.displayOn) return;
  context_.displayOn = on;
  Record(PendingEvents::Kind::DisplayPower, on ? 1 : 0);
}

void NativeWindow::RaiseTopmost() {
  if (!hwnd_ || !visible_ || Adopted()) return;
  ourChange_ = true;
  SetWindowPos(static_cast<HWND>(hwnd_), HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ourChange_ = false;
}

void NativeWindow::Activate() {
  if (!hwnd_ || !visible_ || Adopted()) return;
  HWND hwnd = static_cast<HWND>(hwnd_);
  SetForegroundWindow(hwnd);
  SetActiveWindow(hwnd);
  SetFocus(hwnd);
  // The saver covers the screen: every move and click is its own, even at the very edge. A
  // window over it (a message box) takes them back for itself.
  if (Exclusive())
    SetCapture(hwnd);
  else
    ReleaseCapture();
}

void NativeWindow::SetBounds(const TRect& clientBounds) {
  if (!hwnd_ || Adopted()) return;
  style_.bounds = clientBounds;
  const RECT rect = WindowRectFor(clientBounds, StylesFor(style_), static_cast<HWND>(hwnd_));
  ourChange_ = true;
  SetWindowPos(static_cast<HWND>(hwnd_), nullptr, rect.left, rect.top, rect.right - rect.left,
               rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ourChange_ = false;
}

int NativeWindow::PixelsPerInch() const {
  const UINT dpi = hwnd_ ? GetDpiForWindow(static_cast<HWND>(hwnd_)) : 0;
  return dpi > 0 ? static_cast<int>(dpi) : static_cast<int>(GetDpiForSystem());
}

void NativeWindow::SetCaption(std::string_view caption) {
  style_.caption = caption;
  if (hwnd_) SetWindowTextW(static_cast<HWND>(hwnd_), Wide(caption).c_str());
}

void NativeWindow::Present(const DirtyRegion& dirty) {
  if (!dc_ || !visible_) return;
  for (const TRect& rect : dirty)
    memory_.Blit(dc_, pixels_, rect);
}

bool NativeWindow::FollowHost() {
  if (!host_) return true;
  if (destroyed_ || !IsWindow(static_cast<HWND>(host_))) return false;
  RECT client{};
  if (!GetClientRect(static_cast<HWND>(host_), &client)) return false;
  if (client.right == style_.bounds.right && client.bottom == style_.bounds.bottom) return true;
  style_.bounds = TRect{0, 0, client.right, client.bottom};
  ourChange_ = true;
  MoveWindow(static_cast<HWND>(hwnd_), 0, 0, client.right, client.bottom, FALSE);
  ourChange_ = false;
  Record(PendingEvents::Kind::Resized, client.right, client.bottom);
  return true;
}

void NativeWindow::Record(PendingEvents::Kind kind, int width, int height) {
  PendingEvents::Event event;
  event.kind = kind;
  event.window = id_;
  event.width = width;
  event.height = height;
  context_.pending.Add(event);
}

void NativeWindow::RecordClose() {
  PendingEvents::Event event;
  event.kind = PendingEvents::Kind::Post;
  event.msg.hwnd = id_;
  event.msg.message = wm::Close;
  event.msg.time = static_cast<std::uint32_t>(MonotonicMicros() / 1000);
  POINT cursor{};
  GetCursorPos(&cursor);
  event.msg.pt = TPoint{Coordinate(cursor.x), Coordinate(cursor.y)};
  context_.pending.Add(event);
}

// Repaints what the system asks for from the pixels: a window covered and uncovered, or just
// shown.
void NativeWindow::Paint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(static_cast<HWND>(hwnd_), &paint);
  if (dc) {
    const RECT& r = paint.rcPaint;
    memory_.Blit(dc, pixels_, TRect{r.left, r.top, r.right, r.bottom});
  }
  EndPaint(static_cast<HWND>(hwnd_), &paint);
}

std::intptr_t NativeWindow::Procedure(void* hwnd, unsigned message, std::uintptr_t wParam,
                                      std::intptr_t lParam) {
  HWND window = static_cast<HWND>(hwnd);
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* self = static_cast<NativeWindow*>(create->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->hwnd_ = window;
  }
  auto* self = reinterpret_cast<NativeWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

std::intptr_t NativeWindow::Handle(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  HWND hwnd = static_cast<HWND>(hwnd_);
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the pixels cover the whole client area
    case WM_SETCURSOR:
      if (context_.cursorHidden && LOWORD(lParam) == HTCLIENT && !Adopted()) {
        SetCursor(nullptr);
        return TRUE;
      }
      break;
    case WM_MOUSEACTIVATE:
      if (Adopted()) return MA_NOACTIVATE;
      break;
    case WM_ACTIVATE:
      Record(LOWORD(wParam) == WA_INACTIVE ? PendingEvents::Kind::Deactivated
                                           : PendingEvents::Kind::Activated);
      break;
    case WM_ACTIVATEAPP:
      if (!wParam && visible_) Record(PendingEvents::Kind::ApplicationDeactivated);
      break;
    case WM_CLOSE:
      // The form decides: the close rule hides it or ends the run.
      RecordClose();
      return 0;
    case WM_SIZE:
      // Creation and our own moves size it as asked; anything else is the user's or the
      // system's doing (a DPI change, another program).
      if (!ourChange_ && (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) &&
          (LOWORD(lParam) != style_.bounds.Width() || HIWORD(lParam) != style_.bounds.Height())) {
        style_.bounds.right = style_.bounds.left + LOWORD(lParam);
        style_.bounds.bottom = style_.bounds.top + HIWORD(lParam);
        Record(PendingEvents::Kind::Resized, LOWORD(lParam), HIWORD(lParam));
      }
      break;
    case WM_DPICHANGED:
      // The form lays itself out for the new scale and moves to the client area of the
      // system's suggestion, once this message has returned.
      if (!Adopted()) {
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        RECT frame{0, 0, 0, 0};
        const Styles styles = StylesFor(style_);
        AdjustWindowRectExForDpi(&frame, styles.style, FALSE, styles.exStyle, LOWORD(wParam));
        PendingEvents::Event event;
        event.kind = PendingEvents::Kind::ScaleChanged;
        event.window = id_;
        event.width = LOWORD(wParam);
        event.rect = TRect{suggested->left - frame.left, suggested->top - frame.top,
                           suggested->right - frame.right, suggested->bottom - frame.bottom};
        context_.pending.Add(event);
      }
      return 0;
    case WM_DISPLAYCHANGE:
      Record(PendingEvents::Kind::ScreenChanged);
      break;
    case WM_GETOBJECT:
      if (static_cast<LONG>(static_cast<DWORD>(lParam)) == OBJID_CLIENT && context_.msaa)
        if (std::intptr_t answer = context_.msaa->Answer(id_, wParam)) return answer;
      break;
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
      Record(PendingEvents::Kind::SystemColors);
      break;
    case WM_SHOWWINDOW:
      // Another program hid it (ShowWindow on our handle) or minimised its owner.
      if (!wParam && !ourChange_ && visible_) {
        visible_ = false;
        if (Exclusive()) ReleaseCapture();
        Record(PendingEvents::Kind::HiddenByOther);
      }
      break;
    case WM_POWERBROADCAST:
      if (wParam == PBT_POWERSETTINGCHANGE && lParam) {
        const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(lParam);
        if (IsEqualGUID(setting->PowerSetting, GUID_CONSOLE_DISPLAY_STATE) &&
            setting->DataLength >= sizeof(DWORD)) {
          DWORD state = 0;
          std::memcpy(&state, setting->Data, sizeof state);
          DisplayState(state);
        }
        return TRUE;
      }
      break;
    case WM_NCDESTROY:
      if (!ourChange_) {
        WatchDisplay(false);
        // With the host's window, or by another program: the next showing makes a new one.
        destroyed_ = true;
        visible_ = false;
        hwnd_ = nullptr;
        dc_ = nullptr;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        Record(PendingEvents::Kind::DestroyedByOther);
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace platform::win32
