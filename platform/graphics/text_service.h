#pragma once

#include <string_view>

#include "platform/base/types.h"
#include "platform/graphics/font.h"
#include "platform/graphics/pixel_buffer.h"

namespace platform {

// The vertical measures of a font, in pixels. The cell is a line of text: its top is where
// TextOut places the text, the baseline lies `ascent` below it.
struct TFontMetrics {
  int ascent = 0;
  int descent = 0;
  int height = 0;  // ascent + descent
  friend bool operator==(const TFontMetrics&, const TFontMetrics&) = default;
};

// Measures and draws UTF-8 text for a driver. Fonts are identified by name and height; the
// colour only matters when drawing. A font that cannot be had measures 0 and draws nothing.
class TextService {
 public:
  virtual ~TextService() = default;

  virtual TFontMetrics Metrics(const TFont& font) = 0;
  // The advance of the whole string: where a following string would start.
  virtual int TextWidth(const TFont& font, std::string_view text) = 0;
  // Where the string's ink lies, drawn with the top-left of its cell at (0, 0): a letter may
  // reach left of its pen (a face's left side bearing) or past its advance. Empty when it draws
  // nothing. Here the cell across the advance, for text whose ink keeps within it.
  virtual TRect InkBounds(const TFont& font, std::string_view text) {
    int width = TextWidth(font, text);
    return width > 0 ? TRect{0, 0, width, Metrics(font).height} : TRect{};
  }
  // Draws the string with the top-left of its cell at (x, y), blending anti-aliased coverage in
  // the font's colour onto the pixels, touching nothing outside `clip` or the buffer. Returns
  // the rectangle it may have changed (empty when none); marking it dirty is the caller's job.
  virtual TRect DrawText(PixelBuffer& pixels, int x, int y, const TFont& font,
                         std::string_view text, const TRect& clip) = 0;
};

}  // namespace platform
