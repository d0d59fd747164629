#pragma once

#include "platform/controls/form.h"
#include "platform/core/messages.h"
#include "platform/core/published.h"
#include "platform/core/timer.h"
#include "saver/dismissal.h"
#include "saver/line_walk.h"

namespace Scrn {

// The full-screen black window the line walk draws on, and the rule that ends it.
class TScrnFrm : public platform::TForm {
 public:
  static constexpr std::string_view kClassName = "TScrnFrm";

  using TForm::TForm;

  std::string_view ClassName() const override { return kClassName; }
  std::string_view DescriptionName() const override { return "scrn_frm.form"; }

  // The component of scrn_frm.form this class reaches, and the handlers it names.
#define TRELVO_SCRN_FRM_PUBLISHED(FIELD, HANDLER) \
  FIELD(platform::TTimer, tmrTick)                \
  HANDLER(startup)                                \
  HANDLER(FormShow)                               \
  HANDLER(FormHide)                               \
  HANDLER(FormActivate)                           \
  HANDLER(tmrTickTimer)
  TRELVO_PUBLISHED(TRELVO_SCRN_FRM_PUBLISHED)
#undef TRELVO_SCRN_FRM_PUBLISHED

  // The message hook while shown: closes the window on input that asks the saver to stop.
  void AppMessage(platform::TMsg& msg, bool& handled);
};

// 901 - 90 * speed milliseconds, in 32-bit arithmetic; the timer takes the low 16 bits.
std::uint16_t IntervalForSpeed(int speed);

extern TScrnFrm* ScrnFrm;
// The walk goes on across hides and shows: it is set once, at the window's creation.
extern LineWalk Walk;
// The cursor position in screen coordinates when the window was last shown.
extern platform::TPoint MousePt;
// Whether MousePt is where the pointer was; if not, the first mouse move sets it.
extern bool MousePtKnown;

}  // namespace Scrn
