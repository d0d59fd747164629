#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/base/types.h"

namespace platform {

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

// The desktop's own colours stand for the system's colour of each use: references (the top bit
// and the use's number), which drawing resolves (ColorToRGB) as it takes them. They are the classic
// scheme unless a driver gives the system's (on Windows, where high-contrast themes set them).
enum class SystemColor {
  WindowText,
  Window,
  BtnFace,
  BtnHighlight,
  BtnShadow,
  BtnText,
  DkShadow3D,
  Light3D,
  GrayText,
  Highlight,
  HighlightText,
};
inline constexpr std::size_t kSystemColorCount = 11;
inline constexpr TColor kSystemColorFlag = 0x80000000;
constexpr TColor SystemColorRef(SystemColor which) {
  return kSystemColorFlag | static_cast<TColor>(which);
}

inline constexpr TColor clWindowText = SystemColorRef(SystemColor::WindowText);
inline constexpr TColor clWindow = SystemColorRef(SystemColor::Window);
inline constexpr TColor clBtnFace = SystemColorRef(SystemColor::BtnFace);
inline constexpr TColor clBtnHighlight = SystemColorRef(SystemColor::BtnHighlight);
inline constexpr TColor clBtnShadow = SystemColorRef(SystemColor::BtnShadow);
inline constexpr TColor clBtnText = SystemColorRef(SystemColor::BtnText);
inline constexpr TColor cl3DDkShadow = SystemColorRef(SystemColor::DkShadow3D);
inline constexpr TColor cl3DLight = SystemColorRef(SystemColor::Light3D);
inline constexpr TColor clGrayText = SystemColorRef(SystemColor::GrayText);
inline constexpr TColor clHighlight = SystemColorRef(SystemColor::Highlight);
inline constexpr TColor clHighlightText = SystemColorRef(SystemColor::HighlightText);

using SystemColorTable = std::array<TColor, kSystemColorCount>;
// The classic scheme: black text on silver faces, white highlights, grey shadows, navy selection.
inline constexpr SystemColorTable kClassicSystemColors = {
    clBlack, clWhite,  clSilver, clWhite, clGray,  clBlack,
    clBlack, clSilver, clGray,   clNavy,  clWhite,
};

// The colour a reference stands for now; a plain colour as it is.
TColor ColorToRGB(TColor color);
// The system's colours, in SystemColor's order; what is drawn after takes them.
void SetSystemColors(const SystemColorTable& colors);

std::optional<TColor> ColorByName(std::string_view name);

}  // namespace platform
