// The Win32 driver on the system's own windows (Wine's null display driver where there is no X
// display): what is its own (activations the system sends inside the driver's calls handed over
// in order from the pump, TranslateMessage, the system's Alt+F4, a host's window, DIB sections);
// what every driver does is in the driver contract (tests/contract/, win32_contract_test.cpp).

#include <gtest/gtest.h>

#include "platform/win32/windows_api.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/drivers/win32/win32_dib.h"
#include "platform/drivers/win32/win32_driver_impl.h"
#include "platform/graphics/pixel_buffer.h"

namespace {

using platform::TMsg;
using platform::WindowId;

// Fails the test when the driver hands anything over from inside one of its own calls.
class RecordingEvents final : public platform::DriverEvents {
 public:
  bool insideCall = false;
  std::vector<std::string> log;
  std::vector<TMsg> posted;

  void PostMessage(const TMsg& msg) override {
    Note("post " + std::to_string(msg.message));
    posted.push_back(msg);
  }
  void WindowActivated(WindowId window, bool active) override {
    Note((active ? "activated " : "deactivated ") + std::to_string(window));
  }
  void ApplicationDeactivated(WindowId window) override {
    Note("application deactivated " + std::to_string(window));
  }
  void WindowResized(WindowId window, int width, int height) override {
    Note("resized " + std::to_string(window) + " " + std::to_string(width) + "x" +
         std::to_string(height));
  }
  void ScreenChanged() override { Note("screen changed"); }
  void WindowHiddenByOther(WindowId window) override {
    Note("hidden by other " + std::to_string(window));
  }
  void WindowDestroyedByOther(WindowId window) override {
    Note("destroyed by other " + std::to_string(window));
  }
  void WindowScaleChanged(WindowId window, int pixelsPerInch,
                          const platform::TRect& suggested) override {
    Note("scale " + std::to_string(window) + " " + std::to_string(pixelsPerInch) + " at " +
         std::to_string(suggested.left) + "," + std::to_string(suggested.top) + " " +
         std::to_string(suggested.Width()) + "x" + std::to_string(suggested.Height()));
  }
  void DisplayPowerChanged(bool on) override { Note(on ? "display on" : "display off"); }
  bool Saw(const std::string& entry) const {
    return std::find(log.begin(), log.end(), entry) != log.end();
  }

 private:
  void Note(const std::string& entry) {
    EXPECT_FALSE(insideCall) << entry << " was handed over inside a driver call";
    log.push_back(entry);
  }
};

class Win32DriverTest : public ::testing::Test {
 protected:
  // The pointer away from the windows, wherever a test before left it: a window that appears
  // under it gets a move.
  void SetUp() override { SetCursorPos(1000, 700); }
  // Calls into the driver as the platform's handlers do, with the recorder watching.
  template <typename Call>
  void Inside(Call call) {
    events_.insideCall = true;
    call();
    events_.insideCall = false;
  }
  void PumpNow() { ASSERT_TRUE(driver_.Pump(driver_.Now(), events_)); }

  WindowId MakeWindow(platform::FrameStyle frame, bool exclusive, platform::PixelBuffer& pixels,
                      WindowId over = 0) {
    platform::WindowStyle style;
    style.over = over;
    style.caption = "Test";
    style.bounds = platform::TRect{10, 10, 210, 110};
    style.frame = frame;
    style.exclusive = exclusive;
    pixels.Reset(200, 100, 0);
    WindowId id = 0;
    Inside([&] { id = driver_.CreateNativeWindow(style, pixels); });
    return id;
  }
  HWND HandleOf(WindowId id) { return static_cast<HWND>(driver_.NativeHandle(id)); }

  platform::win32::Win32Driver driver_;
  RecordingEvents events_;
};

TEST_F(Win32DriverTest, WhatShowingAndHidingCauseArrivesFromThePumpInOrder) {
  platform::PixelBuffer dialogPixels, saverPixels;
  WindowId dialog = MakeWindow(platform::FrameStyle::Dialog, false, dialogPixels);
  WindowId saver = MakeWindow(platform::FrameStyle::None, true, saverPixels);
  ASSERT_NE(dialog, 0u);
  ASSERT_NE(saver, 0u);
  Inside([&] { driver_.SetWindowVisible(dialog, true); });
  PumpNow();
  EXPECT_TRUE(events_.Saw("activated " + std::to_string(dialog)));
  events_.log.clear();
  // The preview comes up over the dialog and goes again: each activation the system sent from
  // inside ShowWindow and SetWindowPos is handed over afterwards.
  Inside([&] { driver_.SetWindowVisible(saver, true); });
  PumpNow();
  EXPECT_EQ(events_.log, (std::vector<std::string>{"deactivated " + std::to_string(dialog),
                                                   "activated " + std::to_string(saver)}));
  events_.log.clear();
  Inside([&] {
    driver_.SetWindowVisible(saver, false);
    driver_.ActivateWindow(dialog);
  });
  PumpNow();
  EXPECT_TRUE(events_.Saw("activated " + std::to_string(dialog)));
  EXPECT_FALSE(events_.Saw("hidden by other " + std::to_string(saver)));
  Inside([&] {
    driver_.DestroyNativeWindow(saver);
    driver_.DestroyNativeWindow(dialog);
  });
}

TEST_F(Win32DriverTest, KeysArriveUntranslatedAndTypeTheirCharacterWhenAsked) {
  platform::PixelBuffer pixels;
  WindowId window = MakeWindow(platform::FrameStyle::Dialog, false, pixels);
  Inside([&] { driver_.SetWindowVisible(window, true); });
  HWND hwnd = HandleOf(window);
  ASSERT_NE(hwnd, nullptr);
  PostMessageW(hwnd, WM_KEYDOWN, 'A', 0x001E0001);  // scan code 0x1E: the A key
  PumpNow();
  ASSERT_EQ(events_.posted.size(), 1u);
  const TMsg& key = events_.posted[0];
  EXPECT_EQ(key.hwnd, window);
  EXPECT_EQ(key.message, platform::wm::KeyDown);
  EXPECT_EQ(key.wParam, 'A');
  EXPECT_EQ(driver_.TranslateKey(key), 'a');
  EXPECT_EQ(driver_.TranslateKey(key), 0) << "a key-down types once";
  MSG left{};
  EXPECT_FALSE(PeekMessageW(&left, hwnd, WM_CHAR, WM_CHAR, PM_NOREMOVE)) << "no WM_CHAR left";
  Inside([&] { driver_.DestroyNativeWindow(window); });
}

TEST_F(Win32DriverTest, AltF4ThatTheFormLeavesBecomesACloseRequest) {
  platform::PixelBuffer pixels;
  WindowId window = MakeWindow(platform::FrameStyle::Dialog, false, pixels);
  Inside([&] { driver_.SetWindowVisible(window, true); });
  HWND hwnd = HandleOf(window);
  ASSERT_NE(hwnd, nullptr);
  PostMessageW(hwnd, WM_SYSKEYDOWN, VK_F4, 0x203E0001);  // Alt held, scan code 0x3E
  PumpNow();
  ASSERT_EQ(events_.posted.size(), 1u);
  EXPECT_EQ(events_.posted[0].message, platform::wm::SysKeyDown);
  EXPECT_TRUE(IsWindow(hwnd)) << "the system's close goes to the form, never to DestroyWindow";
  Inside([&] { driver_.DefaultProcessing(events_.posted[0]); });
  PumpNow();
  ASSERT_EQ(events_.posted.size(), 2u);
  EXPECT_EQ(events_.posted[1].message, platform::wm::Close);
  EXPECT_EQ(events_.posted[1].hwnd, window);
  EXPECT_TRUE(IsWindow(hwnd));
  Inside([&] { driver_.DestroyNativeWindow(window); });
}

// The system moves the dialog to a monitor of twice the scale: the new scale and the client area
// of the window rectangle it suggests reach the platform from the pump, not from inside the
// system's message.
TEST_F(Win32DriverTest, AMoveToAMonitorOfAnotherScaleArrivesWithTheSuggestedClientArea) {
  platform::PixelBuffer pixels;
  WindowId window = MakeWindow(platform::FrameStyle::Dialog, false, pixels);
  Inside([&] { driver_.SetWindowVisible(window, true); });
  HWND hwnd = HandleOf(window);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(driver_.PixelsPerInch(window), static_cast<int>(GetDpiForWindow(hwnd)));
  PumpNow();
  events_.log.clear();
  RECT suggested{1400, 300, 1800, 500};  // the client area there, framed at that scale
  AdjustWindowRectExForDpi(&suggested, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)), 192);
  Inside([&] {
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
  });
  PumpNow();
  EXPECT_TRUE(events_.Saw("scale " + std::to_string(window) + " 192 at 1400,300 400x200"))
      << testing::PrintToString(events_.log);
  Inside([&] { driver_.DestroyNativeWindow(window); });
}

// A message box over the saver comes up above it (the driver contract shows it by the pixels),
// owned by it and topmost too, so that nothing of another program's comes between.
TEST_F(Win32DriverTest, AWindowOverTheSaverIsOwnedByItAndTopmostToo) {
  platform::PixelBuffer saverPixels, boxPixels;
  WindowId saver = MakeWindow(platform::FrameStyle::None, true, saverPixels);
  WindowId box = MakeWindow(platform::FrameStyle::Dialog, false, boxPixels, saver);
  Inside([&] {
    driver_.SetWindowVisible(saver, true);
    driver_.SetWindowVisible(box, true);
  });
  PumpNow();
  EXPECT_TRUE(GetWindowLongW(HandleOf(box), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(GetWindow(HandleOf(box), GW_OWNER), HandleOf(saver));
  Inside([&] {
    driver_.DestroyNativeWindow(box);
    driver_.DestroyNativeWindow(saver);
  });
}

LRESULT CALLBACK HostProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(Win32DriverTest, APreviewFollowsItsHostsSizeAndEndsWithIt) {
  WNDCLASSW hostClass{};
  hostClass.lpfnWndProc = &HostProcedure;
  hostClass.hInstance = GetModuleHandleW(nullptr);
  hostClass.lpszClassName = L"TrelvoTestHost";
  RegisterClassW(&hostClass);
  HWND host = CreateWindowExW(0, L"TrelvoTestHost", L"host", WS_POPUP | WS_VISIBLE, 0, 0, 152, 112,
                              nullptr, nullptr, hostClass.hInstance, nullptr);
  ASSERT_NE(host, nullptr);
  platform::PixelBuffer pixels;
  std::string error;
  WindowId preview = 0;
  Inside([&] {
    preview = driver_.AdoptNativeWindow(reinterpret_cast<std::uintptr_t>(host), pixels, error);
  });
  ASSERT_NE(preview, 0u) << error;
  EXPECT_EQ(driver_.MaximizedBounds(preview), (platform::TRect{0, 0, 152, 112}));
  HWND child = GetWindow(host, GW_CHILD);
  ASSERT_NE(child, nullptr);
  RECT client{};
  GetClientRect(child, &client);
  EXPECT_EQ(client.right, 152);
  EXPECT_EQ(client.bottom, 112);
  EXPECT_FALSE(IsWindowEnabled(child)) << "the host keeps the input";

  SetWindowPos(host, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER);
  PumpNow();
  EXPECT_TRUE(events_.Saw("resized " + std::to_string(preview) + " 200x150"));
  DestroyWindow(host);
  PumpNow();
  EXPECT_TRUE(events_.Saw("destroyed by other " + std::to_string(preview)));
  Inside([&] { driver_.DestroyNativeWindow(preview); });
  UnregisterClassW(L"TrelvoTestHost", GetModuleHandleW(nullptr));

  EXPECT_EQ(driver_.AdoptNativeWindow(reinterpret_cast<std::uintptr_t>(host), pixels, error), 0u);
  EXPECT_NE(error.find("no window"), std::string::npos) << error;
}

// The console display's state, as the system sends it to each window that registered for it
// (Wine sends none): off, dimmed and on reach the platform from the pump, once a change, dimmed
// as on; a state that is not the display's, or is cut short, tells nothing.
TEST_F(Win32DriverTest, TheDisplaysPowerReachesThePlatformOnceAChangeAndDimmedStillShows) {
  platform::PixelBuffer saverPixels, dialogPixels;
  WindowId saver = MakeWindow(platform::FrameStyle::None, true, saverPixels);
  WindowId dialog = MakeWindow(platform::FrameStyle::Dialog, false, dialogPixels);
  Inside([&] {
    driver_.SetWindowVisible(dialog, true);
    driver_.SetWindowVisible(saver, true);
  });
  PumpNow();
  auto send = [&](WindowId window, const GUID& setting, DWORD state, DWORD length) {
    struct {
      POWERBROADCAST_SETTING head;
      BYTE rest[sizeof(DWORD)];
    } message{};
    message.head.PowerSetting = setting;
    message.head.DataLength = length;
    std::memcpy(message.head.Data, &state, sizeof state);
    SendMessageW(HandleOf(window), WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
                 reinterpret_cast<LPARAM>(&message));
  };
  struct Step {
    WindowId window;
    const GUID* setting;
    DWORD state;
    DWORD length;
    std::vector<std::string> told;
  };
  const Step steps[] = {
      {saver, &GUID_CONSOLE_DISPLAY_STATE, 0, sizeof(DWORD), {"display off"}},
      {dialog, &GUID_CONSOLE_DISPLAY_STATE, 0, sizeof(DWORD), {}},  // the same news again
      {saver, &GUID_CONSOLE_DISPLAY_STATE, 2, sizeof(DWORD), {"display on"}},
      {saver, &GUID_CONSOLE_DISPLAY_STATE, 0, sizeof(DWORD), {"display off"}},
      {saver, &GUID_MONITOR_POWER_ON, 1, sizeof(DWORD), {}},
      {saver, &GUID_CONSOLE_DISPLAY_STATE, 1, 1, {}},
      {dialog, &GUID_CONSOLE_DISPLAY_STATE, 1, sizeof(DWORD), {"display on"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << step.state << ", " << step.length << " bytes");
    events_.log.clear();
    Inside([&] { send(step.window, *step.setting, step.state, step.length); });
    PumpNow();
    std::erase_if(events_.log,
                  [](const std::string& entry) { return !entry.starts_with("display"); });
    EXPECT_EQ(events_.log, step.told);
  }
  Inside([&] {
    driver_.DestroyNativeWindow(saver);
    driver_.DestroyNativeWindow(dialog);
  });
}

// Both ways out of the buffer: from the DIB section it lives in, and from memory of its own
// through SetDIBitsToDevice, whose source rectangle counts from the bottom even for a top-down
// picture.
TEST(Win32Dib, ARegionGoesOutWhereItIsAndNothingElse) {
  constexpr int kWidth = 64;
  constexpr int kHeight = 48;
  for (bool lent : {true, false}) {
    SCOPED_TRACE(lent ? "from the section" : "from the buffer's own memory");
    platform::win32::DibMemory memory;
    platform::PixelBuffer pixels;
    pixels.Reset(kWidth, kHeight, 0);
    if (lent) pixels.UseMemory(&memory);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        pixels.Row(y)[x] = static_cast<std::uint32_t>(y << 8 | x);  // unique per pixel

    // The target: a DIB section of its own, read back directly.
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(target, nullptr);
    HGDIOBJ previous = SelectObject(dc, target);
    const platform::TRect region{5, 7, 25, 19};
    memory.Blit(dc, pixels, region);
    GdiFlush();
    const auto* shown = static_cast<const std::uint32_t*>(bits);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::uint32_t want = region.Contains(x, y) ? pixels.Row(y)[x] : 0u;
        if ((shown[y * kWidth + x] & 0xFFFFFF) != want && wrong++ < 3)
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << shown[y * kWidth + x]
                        << " instead of " << want;
      }
    EXPECT_EQ(wrong, 0);
    SelectObject(dc, previous);
    DeleteObject(target);
    DeleteDC(dc);
    pixels.UseMemory(nullptr);
  }
}

}  // namespace
