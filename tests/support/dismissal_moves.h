#pragma once

#include "saver/dismissal.h"

namespace test {

// Moves measured by the saver's dismissal distance, in x or in y: the farthest that keeps the
// saver up, and the nearest that ends it.
inline constexpr int kJustWithin = Scrn::kDismissDistance;
inline constexpr int kJustOver = Scrn::kDismissDistance + 1;

}  // namespace test
