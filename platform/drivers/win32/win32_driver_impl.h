#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/driver.h"
#include "platform/drivers/gdi/gdi_text.h"
#include "platform/drivers/win32/win32_msaa.h"
#include "platform/drivers/win32/win32_pending.h"
#include "platform/drivers/win32/win32_wait.h"
#include "platform/drivers/win32/win32_window.h"

namespace platform::win32 {

// The platform driver on the Win32 desktop: forms' windows, their pixels in DIB sections, the
// thread's message queue as the platform's queued messages, and the wait for the next message
// or deadline. Input messages are handed to the platform's loop untranslated and undispatched;
// the loop's hook and dialog keys see them first, the system's TranslateMessage makes their
// characters when the loop asks (keyboard layouts, dead keys), and what a form leaves of them
// goes to the system's default processing. Everything else the system sends the windows is
// recorded by their procedure and delivered by the pump (PendingEvents).
class Win32Driver final : public Driver {
 public:
  Win32Driver();
  ~Win32Driver() override;
  bool Registered() const { return windowClass_ != 0; }
  // The HWND behind a window; nullptr for none.
  void* NativeHandle(WindowId window) const {
    NativeWindow* native = Find(window);
    return native ? native->Handle() : nullptr;
  }

  Micros Now() override;
  std::uint32_t TimeOfDayMs() override;
  TRect ScreenRect() override;
  TRect PrimaryMonitorRect() override;
  TRect MaximizedBounds(WindowId window) override;
  // The window's monitor's, where it has one; the system's for a window still to come.
  int PixelsPerInch(WindowId window) override;
  bool AllocateTimer() override;
  void FreeTimer() override;
  WindowId CreateNativeWindow(const WindowStyle& style, PixelBuffer& pixels) override;
  WindowId AdoptNativeWindow(std::uint64_t native, PixelBuffer& pixels,
                             std::string& error) override;
  void DestroyNativeWindow(WindowId window) override;
  void SetWindowVisible(WindowId window, bool visible) override;
  void ActivateWindow(WindowId window) override;
  void SetWindowBounds(WindowId window, const TRect& clientBounds) override;
  void SetWindowCaption(WindowId window, std::string_view caption) override;
  void Present(WindowId window, const DirtyRegion& dirty) override;
  bool Pump(Micros deadline, DriverEvents& events) override;
  TPoint CursorPos() override;
  void SetCursorVisible(bool visible) override;
  std::uint8_t TranslateKey(const TMsg& keyDown) override;
  void DefaultProcessing(const TMsg& msg) override;
  TextService& Text() override;
  void Beep() override;
  void MessageBoxShown(WindowId window, std::string_view caption, std::string_view text) override;
  AccessibilityEvents* Accessibility() override { return &msaa_; }

 private:
  NativeWindow* Find(WindowId window) const;
  NativeWindow* FindByHandle(void* hwnd) const;
  // Takes what the thread's queue holds, `posted` set when input went to the platform's queue;
  // false once the system asked the program to end.
  bool Drain(DriverEvents& events, bool& posted);
  // Whether the window lies over a shown one of ours that is topmost (the saver, a box over it).
  bool LiesOverTopmost(const NativeWindow& window) const;
  // How many windows lie between a shown window and the shown exclusive one it lies over (0: it
  // is exclusive itself); -1 when it lies over none.
  int StepsOverExclusive(const NativeWindow& window) const;
  // The shown exclusive windows, then the windows over them, each above the one it lies over,
  // back on top: a window that lies over none was shown and may have come above them.
  void RaiseOverOthers();

  PendingEvents pending_;
  MsaaAccess msaa_{[this](WindowId id) -> void* {
    NativeWindow* window = Find(id);
    return window ? window->Handle() : nullptr;
  }};
  WindowContext context_{pending_, &msaa_};
  MessageWait wait_;
  std::uint16_t windowClass_ = 0;  // ATOM
  void* icon_ = nullptr;           // HICON: MAINICON from the executable's resources
  GdiText text_;
  std::vector<std::unique_ptr<NativeWindow>> windows_;
  WindowId nextId_ = 1;
  bool quit_ = false;
  bool cursorHidden_ = false;  // as the program asked; applied through the system's counter
  bool counterLowered_ = false;
  // The native key-down message behind each key message handed over, by virtual key, for
  // TranslateMessage when the loop asks for its character.
  struct NativeKey {
    void* hwnd = nullptr;
    unsigned message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::uint32_t time = 0;
    long x = 0;
    long y = 0;
  };
  std::array<NativeKey, 256> keys_{};
};

}  // namespace platform::win32
