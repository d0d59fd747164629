#include "platform/graphics/text_wrap.h"

#include "platform/graphics/canvas.h"

namespace platform {

std::vector<std::string_view> WrapText(TCanvas& canvas, std::string_view text, int width) {
  std::vector<std::string_view> lines;
  while (true) {
    std::size_t feed = text.find('\n');
    std::string_view paragraph = text.substr(0, feed);
    // Longest prefix that fits, ending at a space; the space itself is dropped.
    while (canvas.TextWidth(paragraph) > width) {
      std::size_t fit = std::string_view::npos;
      for (std::size_t space = paragraph.find(' '); space != std::string_view::npos;
           space = paragraph.find(' ', space + 1)) {
        if (canvas.TextWidth(paragraph.substr(0, space)) > width) break;
        fit = space;
      }
      if (fit == std::string_view::npos) {
        fit = paragraph.find(' ');  // one word too long for the line: it stands alone
        if (fit == std::string_view::npos) break;
      }
      lines.push_back(paragraph.substr(0, fit));
      paragraph.remove_prefix(fit + 1);
    }
    lines.push_back(paragraph);
    if (feed == std::string_view::npos) break;
    text.remove_prefix(feed + 1);
  }
  return lines;
}

}  // namespace platform
