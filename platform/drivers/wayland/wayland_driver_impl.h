#pragma once

#include <memory>
#include <vector>

#include "platform/core/driver.h"
#include "platform/drivers/atspi/atspi_access.h"
#include "platform/drivers/freetype/fontconfig_locator.h"
#include "platform/drivers/freetype/freetype_text.h"
#include "platform/drivers/wayland/wayland_connection.h"
#include "platform/drivers/wayland/wayland_input.h"
#include "platform/drivers/wayland/wayland_scale.h"
#include "platform/drivers/wayland/wayland_sight.h"
#include "platform/drivers/wayland/wayland_touch.h"
#include "platform/drivers/wayland/wayland_window.h"
#include "platform/posix/clock.h"
#include "platform/posix/termination_signals.h"
#include "platform/runtime/scaling.h"

namespace platform::wayland {

// The platform driver on a Wayland compositor: forms' surfaces, their pixels in shared
// memory, input as queued messages and the wait for the next event or deadline. Never the
// session-lock protocol: that is for lockers, and a compositor keeps the session locked when
// its client ends, where a saver ends on input.
class WaylandDriver final : public Driver {
 public:
  explicit WaylandDriver(std::unique_ptr<Connection> connection);
  ~WaylandDriver() override;

  Micros Now() override { return clock_.Now(); }
  std::uint32_t TimeOfDayMs() override { return clock_.TimeOfDayMs(); }
  TRect ScreenRect() override { return connection_->ScreenRect(); }
  TRect PrimaryMonitorRect() override { return connection_->PrimaryMonitorRect(); }
  // The program's pixels are the sharpest output's (wayland_connection.h): a form laid out at
  // its scale shows there in the output's own pixels.
  int PixelsPerInch(WindowId) override {
    return MulDiv(kDesignPixelsPerInch, connection_->Scale(), kScaleUnit);
  }
  WindowId CreateNativeWindow(const WindowStyle& style, PixelBuffer& pixels) override;
  void DestroyNativeWindow(WindowId window) override;
  void SetWindowVisible(WindowId window, bool visible) override;
  void SetWindowBounds(WindowId window, const TRect& clientBounds) override;
  void SetWindowCaption(WindowId window, std::string_view caption) override;
  void Present(WindowId window, const DirtyRegion& dirty) override;
  bool Pump(Micros deadline, DriverEvents& events) override;
  TPoint CursorPos() override { return input_.CursorPos(); }
  bool CursorPosKnown() override { return input_.CursorKnown(); }
  void SetCursorVisible(bool visible) override { input_.SetCursorVisible(visible); }
  std::uint8_t TranslateKey(const TMsg& keyDown) override { return input_.TypedBy(keyDown); }
  TextService& Text() override { return text_; }
  AccessibilityEvents* Accessibility() override { return &access_; }

 private:
  NativeWindow* Find(WindowId window) const;
  bool FindSurface(const wl_surface* surface, Input::Target& target) const;
  void OutputGone(const Output& output);
  // Which windows lie over an exclusive one, after a change to the windows or their surfaces.
  void Restack();
  WindowId KeysFor(WindowId window) const;
  // What the events just dispatched leave to do: windows following the outputs, messages
  // that wait for the whole batch, commits the compositor now lets through.
  void AfterDispatch(DriverEvents& events);
  // Sends what is queued, sleeps until the compositor sends something, a stopping signal
  // arrives or the deadline passes, and reads what came; false when the connection is gone.
  bool Wait(Micros deadline);
  // Tells the application when the compositor stops showing every surface, and shows one again.
  void FollowSight(DriverEvents& events);
  // When the first frame callback that a shown window awaits is due; kForever when none is.
  Micros FrameDue() const;
  // The ready outputs' places now, into layout_; whether they changed.
  bool FollowLayout();

  std::unique_ptr<Connection> connection_;
  TerminationSignals stopping_;
  Clock clock_;
  Input input_;
  TouchInput touch_;
  FreeTypeText text_{std::make_unique<FontconfigLocator>()};
  atspi::Access access_;
  std::vector<TRect> layout_;
  bool toldNoLayerShell_ = false;
  bool restackDue_ = false;  // a surface went since the last Restack
  Sight sight_;
  std::vector<std::unique_ptr<NativeWindow>> windows_;  // last member: goes first
};

}  // namespace platform::wayland
