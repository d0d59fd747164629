#include "platform/graphics/colors.h"

#include <utility>

namespace platform {

namespace {
SystemColorTable systemColors = kClassicSystemColors;
}

TColor ColorToRGB(TColor color) {
  // Only the references themselves: any other colour's top byte is ignored, as drawing does.
  const TColor index = color ^ kSystemColorFlag;
  return index < kSystemColorCount ? systemColors[index] : color;
}

void SetSystemColors(const SystemColorTable& colors) {
  systemColors = colors;
}

std::optional<TColor> ColorByName(std::string_view name) {
  static constexpr std::pair<std::string_view, TColor> kNames[] = {
      {"clBlack", clBlack},
      {"clMaroon", clMaroon},
      {"clGreen", clGreen},
      {"clOlive", clOlive},
      {"clNavy", clNavy},
      {"clPurple", clPurple},
      {"clTeal", clTeal},
      {"clGray", clGray},
      {"clSilver", clSilver},
      {"clRed", clRed},
      {"clLime", clLime},
      {"clYellow", clYellow},
      {"clBlue", clBlue},
      {"clFuchsia", clFuchsia},
      {"clAqua", clAqua},
      {"clWhite", clWhite},
      {"clWindowText", clWindowText},
      {"clWindow", clWindow},
      {"clBtnFace", clBtnFace},
      {"clBtnHighlight", clBtnHighlight},
      {"clBtnShadow", clBtnShadow},
      {"clBtnText", clBtnText},
      {"cl3DDkShadow", cl3DDkShadow},
      {"cl3DLight", cl3DLight},
      {"clGrayText", clGrayText},
      {"clHighlight", clHighlight},
      {"clHighlightText", clHighlightText},
  };
  for (const auto& [n, color] : kNames)
    if (n == name) return color;
  return std::nullopt;
}

}  // namespace platform
