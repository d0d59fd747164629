#pragma once

// Where the settings dialog's buttons lie in its client area, as resources/cfg_frm.form places
// them: the tests click them there on every platform.

#include "platform/runtime/scaling.h"

namespace e2e {

struct DialogPoint {
  int x, y;
};

// Where a design point or length lies at a display's scale.
inline int Scaled(int design, int pixelsPerInch) {
  return platform::MulDiv(design, pixelsPerInch, platform::kDesignPixelsPerInch);
}
inline DialogPoint Scaled(DialogPoint design, int pixelsPerInch) {
  return DialogPoint{Scaled(design.x, pixelsPerInch), Scaled(design.y, pixelsPerInch)};
}

inline constexpr DialogPoint kOkButton{8 + 48, 48 + 20};
inline constexpr DialogPoint kCancelButton{120 + 44, 8 + 12};
inline constexpr DialogPoint kPreviewButton{112 + 48, 48 + 20};
inline constexpr int kDialogClientWidth = 216;
inline constexpr int kDialogClientHeight = 95;

}  // namespace e2e
