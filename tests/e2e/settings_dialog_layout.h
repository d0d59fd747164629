#pragma once

// Where the settings dialog's buttons lie in its client area, as resources/cfg_frm.form places
// them: the tests click them there on every platform.

namespace e2e {

struct DialogPoint {
  int x, y;
};

inline constexpr DialogPoint kOkButton{8 + 48, 48 + 20};
inline constexpr DialogPoint kCancelButton{120 + 44, 8 + 12};
inline constexpr DialogPoint kPreviewButton{112 + 48, 48 + 20};
inline constexpr int kDialogClientWidth = 216;
inline constexpr int kDialogClientHeight = 95;

}  // namespace e2e
