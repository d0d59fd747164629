#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/core/messages.h"

namespace Scrn {

// How far the mouse may move from where it was at show, in x or in y, and not stop the saver.
inline constexpr std::int32_t kDismissDistance = 5;

// Whether a queued message asks the saver to stop, given the cursor position captured at show in
// the saver window's client coordinates.
bool Dismisses(const platform::TMsg& msg, platform::TPoint captured);

}  // namespace Scrn
