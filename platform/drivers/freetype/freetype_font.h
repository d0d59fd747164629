#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/drivers/freetype/font_locator.h"
#include "platform/graphics/coverage.h"
#include "platform/graphics/text_service.h"

namespace platform::freetype {

// A glyph as drawn: its coverage, where that lies from the pen on the baseline, and how far the
// pen moves on, all in whole pixels.
struct Glyph {
  int advance = 0;
  int left = 0;  // from the pen to the coverage's left edge
  int top = 0;   // from the baseline up to the coverage's top edge
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;  // width x height, rows top to bottom

  CoverageMask Mask() const { return CoverageMask{coverage.data(), width, height, width}; }
};

// The em size in pixels for a font height: negative is the em size itself, positive the cell
// height (from the face's design ascent and descent), 0 the default. Held to 1 .. kMaxEm.
inline constexpr int kDefaultEm = 13;
inline constexpr int kMaxEm = 1024;
int EmForHeight(int height, int unitsPerEm, int designCell);

// FreeType's library instance.
class Library {
 public:
  Library();
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  FT_Library Get() const { return library_; }

 private:
  FT_Library library_ = nullptr;
};

// One face at one size, with the glyphs drawn so far.
class Font {
 public:
  // Nothing when the file cannot be read as a face or set to the size.
  static std::unique_ptr<Font> Open(const Library& library, const FontFile& file, int height);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const TFontMetrics& Metrics() const { return metrics_; }
  // Rendered at first use; a code point the face lacks gets its missing-glyph box.
  const Glyph& GlyphFor(char32_t codePoint);

 private:
  explicit Font(FT_Face face) : face_(face) {}
  bool SetHeight(int height);
  Glyph Render(char32_t codePoint) const;

  FT_Face face_;
  TFontMetrics metrics_;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace platform::freetype
