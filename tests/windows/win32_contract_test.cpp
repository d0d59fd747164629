// The driver contract on the Win32 driver: input given by SendInput, as the system's own input
// devices give it, and the screen read back through the screen's device context.

#include <gtest/gtest.h>

#include "platform/win32/windows_api.h"

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/drivers/win32/win32_driver_impl.h"
#include "tests/contract/driver_contract.h"

namespace contract {
namespace {

namespace vk = platform::vk;

// One call for the whole list keeps other input from coming between its events. SendInput returns
// how many it inserted, so a partly blocked list counts as failed.
bool Send(std::vector<INPUT> inputs) {
  return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

// Position and wheel data stay zero, so a button event happens wherever the pointer is.
INPUT Mouse(DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  return input;
}

INPUT Key(std::uint16_t key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  // The scan code is filled in because a real keyboard gives one, and key messages carry it in
  // their lParam.
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  switch (key) {
    case vk::Delete:
    case vk::Left:
    case vk::Right:
    case vk::Up:
    case vk::Down:
    case vk::Home:
    case vk::End:
      // These keys share scan codes with the numeric keypad; the flag is what tells the two apart.
      input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
      break;
    default:
      break;
  }
  if (up) input.ki.dwFlags |= KEYEVENTF_KEYUP;
  return input;
}

// Serves both the other application's window and the host window, neither of which needs behaviour
// of its own.
LRESULT CALLBACK OtherProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The harness makes input and outside events for the shared contract tests and owns the driver
// they examine. Everything runs on the test's thread except the window that stands for another
// application, which needs a thread and message loop of its own.
class Win32Harness final : public Harness {
 public:
  ~Win32Harness() override {
    if (host_) {
      // The window goes first, because a class cannot be unregistered while a window of it exists.
      DestroyWindow(host_);
      UnregisterClassW(kHostClass, GetModuleHandleW(nullptr));
    }
    if (other_.joinable()) {
      // The flag is set before the message is posted: the thread sleeps in GetMessageW, and if it
      // woke before the flag was set it would go back to sleep and join() would hang. Destroying a
      // thread still joinable would end the program.
      stopOther_ = true;
      PostThreadMessageW(otherThread_, WM_NULL, 0, 0);
      other_.join();
    }
  }
  platform::Driver& Driver() override { return driver_; }
  Capabilities Can() const override {
    Capabilities can;
    can.altReleaseIsSystem = false;
    return can;
  }

  // A move to a place on the virtual screen, which the system takes in 65536ths of it.
  bool MovePointer(TPoint screen, Recorder& events) override {
    // A move to where the pointer already is would bring no movement, so it steps one pixel aside
    // first. x ^ 1 turns 100 into 101 and 101 into 100; the inner call finds the pointer elsewhere
    // and goes no deeper.
    if (driver_.CursorPos() == screen &&
        !MovePointer(TPoint{static_cast<std::int16_t>(screen.x ^ 1), screen.y}, events))
      return false;
    const TRect virtualScreen = driver_.ScreenRect();
    INPUT move = Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK);
    auto scaled = [](int offset, int size) {
      // Rounded up, because the system rounds down on the way back. On a screen 1920 wide, offset
      // 100 gives 3414, which maps back to 100; 3413 would land on 99. The 64-bit product avoids
      // overflow from offset 32768 on.
      return static_cast<LONG>((std::int64_t{offset} * 65536 + size - 1) / size);
    };
    // The virtual screen may start at negative coordinates, with a monitor left of or above the
    // primary one, so its origin is taken off first.
    move.mi.dx = scaled(screen.x - virtualScreen.left, virtualScreen.Width());
    move.mi.dy = scaled(screen.y - virtualScreen.top, virtualScreen.Height());
    return Send({move});
  }
  bool MovePointerHolding(TPoint screen, std::uint16_t key, Recorder& events) override {
    // The order matters: && runs left to right, so the move is sent while the key is down.
    return Send({Key(key, false)}) && MovePointer(screen, events) && Send({Key(key, true)});
  }
  bool Click(Button button, Recorder&) override {
    // Indexed by the button's numeric value, so the rows must keep the order of the Button
    // enumeration.
    static constexpr DWORD kFlags[][2] = {{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP},
                                          {MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP},
                                          {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP}};
    const auto& flags = kFlags[static_cast<int>(button)];
    return Send({Mouse(flags[0]), Mouse(flags[1])});
  }
  // A held key repeats as a keyboard repeats it: its key-down again, without a key-up.
  bool Keys(const std::vector<KeyStep>& steps, Recorder&) override {
    std::vector<INPUT> inputs;
    for (const KeyStep& step : steps) {
      inputs.push_back(Key(step.key, step.action == KeyAction::Up));
      // Hold therefore stands for two key-downs: Hold followed by Up sends down, down, up.
      if (step.action == KeyAction::Hold) inputs.push_back(Key(step.key, false));
    }
    return Send(inputs);
  }

  std::optional<Picture> Screen(const TRect& rect, Recorder&) override {
    BITMAPINFO info{};
    // The negative height makes the rows run from the top down, and 32 bits a pixel leave no
    // padding between them, so the pixels can be read as one array.
    info.bmiHeader = {
        sizeof(BITMAPINFOHEADER), rect.Width(), -rect.Height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP target = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::optional<Picture> picture;
    if (target) {
      // The old bitmap is kept to be put back, since one still selected into a context cannot be
      // deleted.
      HGDIOBJ previous = SelectObject(dc, target);
      if (BitBlt(dc, 0, 0, rect.Width(), rect.Height(), screen, rect.left, rect.top, SRCCOPY)) {
        // GDI may batch its drawing; the flush makes the copy complete before the memory is read
        // directly.
        GdiFlush();
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        picture = Picture{rect, {}};
        // The pixels are copied before the bitmap is deleted, which frees `bits`. The mask drops
        // the unused top byte, so that only the colour is compared.
        for (std::size_t i = 0; i < static_cast<std::size_t>(rect.Width()) * rect.Height(); ++i)
          picture->pixels.push_back(pixels[i] & 0xFFFFFF);
      }
      SelectObject(dc, previous);
      DeleteObject(target);
    }
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return picture;
  }

  // A window of another thread, brought to the foreground: to the system another application.
  bool FocusOtherApplication(Recorder&) override {
    // The thread uses this local by reference, which holds because the function does not return
    // until it is set.
    std::atomic<bool> shown = false;
    // Call this at most once for each harness: assigning to a thread that is still joinable ends
    // the program.
    other_ = std::thread([&] {
      // Stored before `shown` is set, so the destructor has the right thread to post to once this
      // function has returned.
      otherThread_ = GetCurrentThreadId();
      WNDCLASSW otherClass{};
      otherClass.lpfnWndProc = &OtherProcedure;
      otherClass.hInstance = GetModuleHandleW(nullptr);
      otherClass.lpszClassName = L"TrelvoTestOther";
      RegisterClassW(&otherClass);
      HWND window = CreateWindowExW(0, L"TrelvoTestOther", L"other", WS_POPUP | WS_VISIBLE, 600,
                                    500, 100, 100, nullptr, nullptr, otherClass.hInstance, nullptr);
      SetForegroundWindow(window);
      shown = true;
      MSG msg;
      while (!stopOther_ && GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
      // Only the thread that made a window can destroy it, so this is done here and not in the
      // destructor.
      DestroyWindow(window);
      UnregisterClassW(L"TrelvoTestOther", otherClass.hInstance);
    });
    while (!shown)
      std::this_thread::yield();
    return true;
  }

  // The system asks the program to end.
  void EndDisplay() override { PostQuitMessage(0); }

  // What any program may do to a window, done from here (SetWindowPos, ShowWindow,
  // DestroyWindow); what only the system does (a move to a monitor of another scale, the
  // display's power) is its message, sent as it sends it.
  std::string Cannot(Happening what) const override {
    if (what == Happening::ScreenChanged) return "Wine's desktop keeps the size it started with";
    return "";
  }
  bool ResizeByOther(WindowId window, int width, int height, Recorder&) override {
    // The size is that of the whole window, frame included. The flags leave its place, stacking
    // order and activation alone, so only the size changes.
    return SetWindowPos(Handle(window), nullptr, 0, 0, width, height,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  bool HideByOther(WindowId window, Recorder&) override {
    // ShowWindow returns whether the window was visible before, not whether it worked, so its
    // result is not passed on.
    ShowWindow(Handle(window), SW_HIDE);
    return true;
  }
  bool DestroyByOther(WindowId window, Recorder&) override { return DestroyWindow(Handle(window)); }
  bool MoveToScale(WindowId window, int pixelsPerInch, Recorder&) override {
    HWND hwnd = Handle(window);
    RECT suggested{1400, 300, 1616, 395};  // the client area there, framed at that scale
    // Grows the 216 by 95 client area by the frame that the window's styles have at the new scale,
    // without a menu.
    AdjustWindowRectExForDpi(&suggested, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)),
                             static_cast<UINT>(pixelsPerInch));
    // Both halves of the wParam carry the scale, across and down. It has to be sent and not
    // posted: the lParam points to a local, which must live until the window has handled the
    // message.
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(pixelsPerInch, pixelsPerInch),
                 reinterpret_cast<LPARAM>(&suggested));
    return true;
  }
  // The console display's state, as the system tells each window that registered for it.
  bool SetDisplayPower(WindowId shown, bool on, Recorder&) override {
    // The system's structure declares a single byte of data at its end; the extra bytes make room
    // for the DWORD written there.
    struct {
      POWERBROADCAST_SETTING head;
      BYTE rest[sizeof(DWORD)];
    } message{};
    const DWORD state = on ? 1 : 0;
    message.head.PowerSetting = GUID_CONSOLE_DISPLAY_STATE;
    message.head.DataLength = sizeof state;
    std::memcpy(message.head.Data, &state, sizeof state);
    SendMessageW(Handle(shown), WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
                 reinterpret_cast<LPARAM>(&message));
    return true;
  }
  std::uint64_t MakeHostWindow(int width, int height) override {
    WNDCLASSW hostClass{};
    hostClass.lpfnWndProc = &OtherProcedure;
    hostClass.hInstance = GetModuleHandleW(nullptr);
    hostClass.lpszClassName = kHostClass;
    RegisterClassW(&hostClass);
    // A popup without a frame, so the width and height are those of its client area too, here and
    // in ResizeHostWindow.
    host_ = CreateWindowExW(0, kHostClass, L"host", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                            nullptr, nullptr, hostClass.hInstance, nullptr);
    return reinterpret_cast<std::uintptr_t>(host_);
  }
  bool ResizeHostWindow(std::uint64_t native, int width, int height, Recorder&) override {
    return SetWindowPos(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(native)), nullptr, 0, 0,
                        width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

 private:
  static constexpr const wchar_t* kHostClass = L"TrelvoContractHost";
  HWND Handle(WindowId window) { return static_cast<HWND>(driver_.NativeHandle(window)); }

  platform::win32::Win32Driver driver_;
  HWND host_ = nullptr;
  std::thread other_;
  DWORD otherThread_ = 0;
  // Atomic because the destructor sets it on the test's thread while the other thread reads it.
  std::atomic<bool> stopOther_ = false;
};

// The factory makes a new harness on each call, so a driver and its windows are not carried from
// one harness to the next.
INSTANTIATE_TEST_SUITE_P(Win32, DriverContract,
                         ::testing::Values(Factory{
                             "win32", [] { return std::make_unique<Win32Harness>(); }}),
                         FactoryName);

}  // namespace
}  // namespace contract
