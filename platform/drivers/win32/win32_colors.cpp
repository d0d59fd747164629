#include "platform/drivers/win32/win32_colors.h"

#include "platform/win32/windows_api.h"

#include "platform/graphics/colors.h"

namespace platform::win32 {

void ReadSystemColors() {
  // In SystemColor's order. A COLORREF is laid out as the platform's colours are, 0x00BBGGRR.
  static constexpr int kIndexes[kSystemColorCount] = {
      COLOR_WINDOWTEXT, COLOR_WINDOW,    COLOR_BTNFACE,       COLOR_BTNHIGHLIGHT,
      COLOR_BTNSHADOW,  COLOR_BTNTEXT,   COLOR_3DDKSHADOW,    COLOR_3DLIGHT,
      COLOR_GRAYTEXT,   COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT,
  };
  SystemColorTable colors{};
  for (std::size_t i = 0; i < kSystemColorCount; ++i)
    colors[i] = static_cast<TColor>(GetSysColor(kIndexes[i])) & 0x00FFFFFFu;
  SetSystemColors(colors);
}

}  // namespace platform::win32
