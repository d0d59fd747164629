#pragma once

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

// The desktop's own colours, resolved to the classic scheme.
inline constexpr TColor clWindowText = clBlack;
inline constexpr TColor clWindow = clWhite;
inline constexpr TColor clBtnFace = clSilver;
inline constexpr TColor clBtnHighlight = clWhite;
inline constexpr TColor clBtnShadow = clGray;
inline constexpr TColor clBtnText = clBlack;
inline constexpr TColor cl3DDkShadow = clBlack;
inline constexpr TColor cl3DLight = clSilver;
inline constexpr TColor clGrayText = clGray;
inline constexpr TColor clHighlight = clNavy;
inline constexpr TColor clHighlightText = clWhite;

std::optional<TColor> ColorByName(std::string_view name);

}  // namespace platform
