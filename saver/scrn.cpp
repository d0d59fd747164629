#include "saver/scrn.h"

#include <cstdlib>

#include "platform/controls/application.h"
#include "platform/core/cursor.h"
#include "platform/runtime/runtime.h"
#include "saver/canvas_surface.h"
#include "settings/cfg.h"

namespace Scrn {

TScrnFrm* ScrnFrm = nullptr;
LineWalk Walk;
platform::TPoint MousePt;
bool MousePtKnown = false;

std::uint16_t IntervalForSpeed(int speed) {
  std::int32_t interval = 901 - 90 * static_cast<std::int32_t>(speed);
  return static_cast<std::uint16_t>(interval);
}

bool Dismisses(const platform::TMsg& msg, platform::TPoint captured) {
  namespace wm = platform::wm;
  switch (msg.message) {
    case wm::MouseMove: {
      // Unsigned halves against the captured point's signed ones, in 32-bit arithmetic.
      platform::MouseWords to = platform::MouseUnsignedPoint(msg);
      return std::abs(std::int32_t{to.x} - captured.x) > kDismissDistance ||
             std::abs(std::int32_t{to.y} - captured.y) > kDismissDistance;
    }
    case wm::KeyDown:
    case wm::PointerDown:  // a touch, or a pen touching or coming near
    case wm::Activate:
    case wm::ActivateApp:
    case wm::NcActivate:
      return true;
    default:
      return false;
  }
}

void TScrnFrm::startup(platform::TObject*) {
  Walk.Initialise();
}

void TScrnFrm::FormShow(platform::TObject*) {
  MousePt = platform::GetCursorPos();
  tmrTick->SetInterval(IntervalForSpeed(Cfg::CfgFrm->spnSpeed->Value()));
  tmrTick->SetEnabled(true);
  // After the timer has started: the system may have to ask the display server, and the first
  // tick should not wait for that. Nothing reads it before the next message.
  MousePtKnown = platform::CursorPosKnown();
  platform::Application->SetOnMessage(
      [this](platform::TMsg& msg, bool& handled) { AppMessage(msg, handled); });
  platform::ShowCursor(false);
}

void TScrnFrm::FormHide(platform::TObject*) {
  platform::Application->SetOnMessage(nullptr);
  tmrTick->SetEnabled(false);
  platform::ShowCursor(true);
}

void TScrnFrm::FormActivate(platform::TObject*) {
  SetWindowState(platform::wsMaximized);
}

void TScrnFrm::tmrTickTimer(platform::TObject*) {
  CanvasSurface surface(Canvas(), Pixels());
  Walk.Tick(surface, platform::SystemRandom());
}

// The handled flag stays as it is: the message that stops the saver is still dispatched.
void TScrnFrm::AppMessage(platform::TMsg& msg, bool&) {
  // Where the system could not tell at show where the pointer was (XWayland learns it only as
  // the pointer crosses one of its windows), the first move tells: it is where later moves are
  // measured from, not a move away from a place the pointer may never have been.
  //
  // Mouse messages carry the window's client coordinates and MousePt is in screen coordinates:
  // the two are compared in the window's, which are the screen's where the window's top-left is
  // (0, 0). A virtual screen whose top-left is not, as a monitor left of or above the main one
  // makes it, would otherwise turn the first move into one of that monitor's width.
  const platform::TRect client = ClientBounds();
  if (msg.message == platform::wm::MouseMove && !MousePtKnown) {
    platform::MouseWords to = platform::MouseUnsignedPoint(msg);
    MousePt = platform::TPoint{static_cast<std::int16_t>(to.x + client.left),
                               static_cast<std::int16_t>(to.y + client.top)};
    MousePtKnown = true;
    return;
  }
  const platform::TPoint captured{static_cast<std::int16_t>(MousePt.x - client.left),
                                  static_cast<std::int16_t>(MousePt.y - client.top)};
  if (Dismisses(msg, captured)) Close();
}

}  // namespace Scrn
