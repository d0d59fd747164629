#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/driver.h"
#include "platform/drivers/win32/win32_dib.h"
#include "platform/drivers/win32/win32_pending.h"

namespace platform {
class PixelBuffer;
}

namespace platform::win32 {

// What the windows share: where they record what the system tells them, and the cursor's state.
class MsaaAccess;

struct WindowContext {
  PendingEvents& pending;
  MsaaAccess* msaa = nullptr;  // who answers readers' requests for a window's description
  bool cursorHidden = false;
  bool displayOn = true;  // as the system last said, so that each change is told once
};

// One form's window: a top-level window of the program's class for the client area, painted
// from the form's pixel buffer (which lives in the window's DIB section), or a child window the
// program makes inside a host's window (a screen-saver chooser's preview), sized to it and
// taking no input. Everything it holds goes with it.
class NativeWindow {
 public:
  NativeWindow(WindowContext& context, WindowId id, const WindowStyle& style, PixelBuffer& pixels,
               const wchar_t* windowClass, void* icon);
  // In `host` (an HWND of another program's): a child at the host's client size.
  NativeWindow(WindowContext& context, WindowId id, void* host, PixelBuffer& pixels,
               const wchar_t* windowClass);
  ~NativeWindow();
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  // The window procedure of the program's class.
  static std::intptr_t Procedure(void* hwnd, unsigned message, std::uintptr_t wParam,
                                 std::intptr_t lParam);

  WindowId Id() const { return id_; }
  void* Handle() const { return hwnd_; }
  bool Valid() const { return hwnd_ != nullptr; }
  bool Exclusive() const { return style_.exclusive; }
  bool StaysOnTop() const { return style_.stayOnTop; }
  // The program's window this one lies over, as its style says (0: none).
  WindowId LiesOver() const { return style_.over; }
  bool Adopted() const { return host_ != nullptr; }
  bool Visible() const { return visible_; }
  // The scale of the monitor it is on, as pixels per inch.
  int PixelsPerInch() const;
  // The host's client area, from (0, 0), as it was last seen.
  const TRect& HostBounds() const { return style_.bounds; }

  // Shows it (on top, with the keyboard) or hides it. `aboveAll`: it lies over a window of ours
  // that is topmost, and must come up above it. `beneath`: a window of ours holds the screen
  // and this one does not lie over it: it comes up below it, and leaves it the keyboard.
  void SetVisible(bool visible, bool aboveAll, bool beneath = false);
  void Activate();
  // Puts a shown window back on top of the topmost ones, without activating it.
  void RaiseTopmost();
  void SetBounds(const TRect& clientBounds);
  void SetCaption(std::string_view caption);
  void Present(const DirtyRegion& dirty);

  // A host's window: false once it is gone; a new size is recorded as a resize.
  bool FollowHost();

 private:
  std::intptr_t Handle(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
  void Paint();
  void Record(PendingEvents::Kind kind, int width = 0, int height = 0);
  void RecordClose();
  // The native window of a window of the program's own: at its making, and again at a
  // showing once another program has destroyed it.
  void Create();
  void TrimSystemMenu();
  // The system's word on the display's power while the window shows.
  void WatchDisplay(bool watch);
  void DisplayState(unsigned long state);

  WindowContext& context_;
  WindowId id_;
  WindowStyle style_;
  PixelBuffer& pixels_;
  DibMemory memory_;
  const wchar_t* windowClass_ = nullptr;
  void* icon_ = nullptr;          // HICON
  void* hwnd_ = nullptr;          // HWND
  void* dc_ = nullptr;            // the class's own DC, kept for the window's life
  void* host_ = nullptr;          // HWND of the host's window we are a child of
  void* displayWatch_ = nullptr;  // HPOWERNOTIFY
  bool visible_ = false;
  bool ourChange_ = false;  // a size, show or destroy that the program asked for
  bool destroyed_ = false;  // by the system, with the host's window, or by another program
};

}  // namespace platform::win32
