#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/driver.h"
#include "platform/core/input_messages.h"
#include "platform/graphics/colors.h"

namespace platform {

// A driver without a display, for tests and benchmarks. Windows are records around the forms'
// pixel buffers; time is virtual and jumps straight to the next thing due; input is scripted.
class HeadlessDriver final : public Driver {
 public:
  struct Window {
    WindowStyle style;
    const PixelBuffer* pixels = nullptr;
    bool visible = false;
    int presents = 0;
    std::vector<TRect> appearances;        // the bounds each time it went from hidden to shown
    bool destroyed = false;                // by another client, until shown again
    std::optional<std::uint64_t> adopted;  // the host's window it draws in, if not one of ours
    int pixelsPerInch = 0;                 // of the monitor it was moved to; 0: the display's
  };
  struct ErrorBox {
    std::string caption;
    std::string text;
  };

  // Where text comes from face files (on Linux), every font name is this face, so that text
  // comes out the same pixels on every machine.
  static constexpr std::string_view kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  explicit HeadlessDriver(int screenWidth = 1024, int screenHeight = 768);
  ~HeadlessDriver() override;

  // The script. Times are virtual microseconds; what is due at the same time runs in the order
  // it was scripted.
  void At(Micros time, std::function<void()> action);
  void MoveMouse(Micros time, int screenX, int screenY);
  // Key down then key up, typing `typed` (if any) when the loop translates the key-down; with
  // Alt they are system keys.
  void PressKey(Micros time, std::uint16_t virtualKey, char typed = 0, bool alt = false);
  // Presses the keys that type each character of `text` (digits, letters, space and signs).
  void TypeText(Micros time, std::string_view text);
  // A key held down, such as Shift, and let go again; keys pressed while Alt is held are
  // system keys, a key held again repeats, and mouse messages show Shift and Ctrl held.
  void HoldKey(Micros time, std::uint16_t virtualKey);
  void ReleaseKey(Micros time, std::uint16_t virtualKey);
  // Whether message boxes close on their own, as if read and closed at once (the default).
  void SetMessageBoxesClose(bool close) { messageBoxesClose_ = close; }
  void Click(Micros time, int screenX, int screenY, MouseButton button = MouseButton::Left);
  // What the desktop around the program does: the screen changes size; another client hides
  // or destroys the topmost window, or gives the input focus to an application of its own.
  void ChangeScreenSize(Micros time, int width, int height);
  void HideTopmostByOther(Micros time);
  void DestroyTopmostByOther(Micros time);
  void FocusOtherApplication(Micros time);
  // The system's colours change, as a theme does; the classic ones come back as the driver goes.
  void ChangeSystemColors(Micros time, const SystemColorTable& colors);
  // The display's power saving turns every screen off, or on again.
  void SetDisplayPower(Micros time, bool on);
  // The process stops for a while (a stop signal, a server that hangs): time moves on by
  // `duration` with the loop getting no say.
  void Stall(Micros time, Micros duration);
  // Windows a host program made for the program to draw in, by native id (0 stands for the
  // screen's own window, which is always there); the host resizes or destroys them.
  void AddHostWindow(std::uint64_t native, int width, int height);
  void ResizeHostWindow(Micros time, std::uint64_t native, int width, int height);
  void DestroyHostWindow(Micros time, std::uint64_t native);
  // The system has no timers to give.
  void RefuseTimers(bool refuse) { refuseTimers_ = refuse; }
  // Ends the run when virtual time would pass `limit` (a minute unless set).
  void SetTimeLimit(Micros limit) { timeLimit_ = limit; }
  void SetTimeOfDayMs(std::uint32_t msAtStart) { timeOfDayAtStart_ = msAtStart; }
  void SetScreenSize(int width, int height);
  // The display's scale, 96 unless set; `window` moves one to a monitor of that scale.
  void SetPixelsPerInch(int pixelsPerInch) { pixelsPerInch_ = pixelsPerInch; }
  void MoveToScale(Micros time, WindowId window, int pixelsPerInch, TPoint clientCorner);
  // A screen whose top-left is not (0, 0), as a monitor left of or above the main one makes it.
  void SetScreenRect(const TRect& screen) { screen_ = screen; }
  // Another face for every font name; the fonts loaded so far are let go. False, changing
  // nothing, where the text draws the system's faces (on Windows).
  bool SetFontFile(std::string path);
  // Who hears what the windows and controls say of themselves, as a real driver's bridge would.
  void SetAccessibility(AccessibilityEvents* listener) { accessibility_ = listener; }
  AccessibilityEvents* Accessibility() override { return accessibility_; }
  // Whether the cursor position the driver tells is known, or only where it was last seen.
  void SetCursorPosKnown(bool known) { cursorKnown_ = known; }
  // Where the cursor rests before anything is scripted; no message comes of it.
  void PlaceCursor(int screenX, int screenY) {
    cursor_ = TPoint{static_cast<std::int16_t>(screenX), static_cast<std::int16_t>(screenY)};
  }

  // What a test checks afterwards.
  bool HitTimeLimit() const { return hitTimeLimit_; }
  bool Stalled() const { return stalled_; }
  const std::vector<ErrorBox>& ErrorBoxes() const { return errorBoxes_; }
  int Beeps() const { return beeps_; }
  bool CursorVisible() const { return cursorVisible_; }
  const Window* FindWindow(WindowId id) const;
  // The shown windows as they lie, bottom first: each exclusive one and the windows that lie
  // over it (their style's `over`) above the rest, each above the one it lies over; otherwise in
  // the order they were shown or activated.
  std::vector<WindowId> VisibleWindows() const;
  int WindowsCreated() const { return static_cast<int>(nextId_ - 1); }
  // How often the loop asked for events: each one is a wake-up.
  int Pumps() const { return pumps_; }
  int TimersInUse() const { return timersInUse_; }

  Micros Now() override { return now_; }
  std::uint32_t TimeOfDayMs() override;
  TRect ScreenRect() override { return screen_; }
  TRect MaximizedBounds(WindowId window) override;
  int PixelsPerInch(WindowId window) override;
  bool AllocateTimer() override;
  void FreeTimer() override { --timersInUse_; }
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
  TPoint CursorPos() override { return cursor_; }
  bool CursorPosKnown() override { return cursorKnown_; }
  void SetCursorVisible(bool visible) override { cursorVisible_ = visible; }
  std::uint8_t TranslateKey(const TMsg& keyDown) override;
  TextService& Text() override { return *text_; }
  void Beep() override { ++beeps_; }
  void MessageBoxShown(WindowId window, std::string_view caption, std::string_view text) override;

 private:
  AccessibilityEvents* accessibility_ = nullptr;
  using Input = std::function<void(DriverEvents&)>;
  struct Step {
    Micros time;
    Input run;
  };
  void Script(Micros time, Input run);
  // The window that takes input at a screen point: a grabbing window first, then the topmost.
  WindowId WindowAt(int x, int y) const;
  WindowId FocusWindow() const;
  // How many windows lie between a shown window and the shown exclusive one it lies over (0: it
  // is exclusive itself); -1 when it lies over none.
  int StepsOverExclusive(WindowId window) const;
  InputOrigin Origin(WindowId window) const;
  void PostKey(DriverEvents& events, std::uint16_t virtualKey, bool down, bool alt);
  void PostMouse(DriverEvents& events);
  void PostButton(DriverEvents& events, MouseButton button, bool down);
  // Our window drawing in the host's window `native`; 0 when none does.
  WindowId Adopting(std::uint64_t native) const;

  TRect screen_;
  Micros now_ = 0;
  Micros timeLimit_ = 60 * 1000 * 1000;  // a forgotten end fails the test instead of hanging it
  std::uint32_t timeOfDayAtStart_ = 12 * 3600 * 1000;  // noon
  std::vector<Step> script_;                           // ordered by time
  std::map<WindowId, Window> windows_;
  std::map<std::uint64_t, TRect> hostWindows_;  // client bounds, from (0, 0)
  std::vector<WindowId> zOrder_;                // visible windows, shown or activated last last
  WindowId nextId_ = 1;
  TPoint cursor_;
  bool cursorKnown_ = true;
  bool cursorVisible_ = true;
  bool hitTimeLimit_ = false;
  bool stalled_ = false;
  bool refuseTimers_ = false;
  int timersInUse_ = 0;
  int pumps_ = 0;
  int beeps_ = 0;
  int pixelsPerInch_ = 96;
  std::vector<ErrorBox> errorBoxes_;
  bool messageBoxesClose_ = true;
  KeyMessages keys_;
  bool altHeld_ = false;                         // Alt held down by HoldKey
  std::uint16_t buttons_ = 0;                    // mk:: flags of the buttons held
  std::uint16_t modifiers_ = 0;                  // mk:: flags of Shift and Ctrl held
  std::map<std::uint16_t, std::uint8_t> typed_;  // what each key typed as it last went down
  std::unique_ptr<TextService> text_;
};

}  // namespace platform
