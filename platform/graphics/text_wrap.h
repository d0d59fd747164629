#pragma once

#include <string_view>
#include <vector>

namespace platform {

class TCanvas;

// Breaks text into lines no wider than `width` in the canvas's font: at line feeds, and at the
// last space that lets a line fit. A word wider than the line stands on a line of its own.
std::vector<std::string_view> WrapText(TCanvas& canvas, std::string_view text, int width);

}  // namespace platform
