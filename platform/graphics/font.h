#pragma once

#include <string>

#include "platform/graphics/colors.h"

namespace platform {

// A font as the component library names one: a face name, a height (negative: the character
// height in pixels; positive: the cell height) and a colour.
struct TFont {
  std::string name = "System";
  int height = -13;
  TColor color = clWindowText;
  friend bool operator==(const TFont&, const TFont&) = default;
};

}  // namespace platform
