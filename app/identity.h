#pragma once

#include <string_view>

namespace app {

// How the executable names itself to the host's screen-saver chooser.
inline constexpr std::string_view kModuleName = "TRELVO";
inline constexpr std::string_view kDisplayName = "Quenmar Trelvo";
inline constexpr std::string_view kModuleDescription = "SCRNSAVE Quenmar Trelvo";
inline constexpr std::string_view kSaverTitle = "Quenmar Trelvo Screen Saver";
// MAINICON: the embedded picture every window of the program shows as its icon.
inline constexpr std::string_view kIconResource = "mainicon.bitmap";

}  // namespace app
