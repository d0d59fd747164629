#pragma once

#include <string>

#include "platform/base/types.h"
#include "platform/graphics/colors.h"

namespace platform {

// A font as controls ask for it. The height follows the component library's rule: negative is
// the character (em) height in pixels, positive the cell height (ascent plus descent), 0 the
// text service's default.
struct TFont {
  std::string name = "System";
  int height = -13;
  TColor color = clWindowText;
  friend bool operator==(const TFont&, const TFont&) = default;
};

}  // namespace platform
