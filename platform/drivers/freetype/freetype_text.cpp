#include "platform/drivers/freetype/freetype_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/drivers/freetype/font_libraries.h"
#include "platform/drivers/freetype/freetype_font.h"
#include "platform/graphics/coverage.h"
#include "platform/runtime/utf8.h"

namespace platform {

namespace {

// Positions this far out are off any buffer, and every sum with them still fits an int.
constexpr std::int64_t kFarOut = std::int64_t{1} << 30;

}  // namespace

FreeTypeText::FreeTypeText(std::unique_ptr<FontLocator> locator) : locator_(std::move(locator)) {}

FreeTypeText::~FreeTypeText() = default;

void FreeTypeText::SetLocator(std::unique_ptr<FontLocator> locator) {
  fonts_.clear();
  locator_ = std::move(locator);
}

freetype::Font* FreeTypeText::Find(const TFont& font) {
  for (Entry& entry : fonts_)
    if (entry.height == font.height && entry.name == font.name) return entry.font.get();

  Entry entry{font.name, font.height, nullptr};
  if (!library_) library_ = std::make_unique<freetype::Library>();
  if (locator_) {
    if (std::optional<FontFile> file = locator_->Locate(font.name))
      entry.font = freetype::Font::Open(*library_, *file, font.height);
  }
  if (!entry.font) TellNoFont();
  fonts_.push_back(std::move(entry));
  return fonts_.back().font.get();
}

// Once: every control still works, its text unseen.
void FreeTypeText::TellNoFont() {
  if (toldNoFont_) return;
  toldNoFont_ = true;
  const std::string_view library = freetype::UnloadedFontLibrary();
  if (!library.empty())
    std::fprintf(stderr, "trelvo: a font library could not be loaded (%.*s): no text is shown\n",
                 static_cast<int>(library.size()), library.data());
  else
    std::fprintf(stderr, "trelvo: no font was found: no text is shown\n");
}

TFontMetrics FreeTypeText::Metrics(const TFont& font) {
  freetype::Font* found = Find(font);
  return found ? found->Metrics() : TFontMetrics{};
}

int FreeTypeText::TextWidth(const TFont& font, std::string_view text) {
  freetype::Font* found = Find(font);
  if (!found) return 0;
  std::int64_t width = 0;
  for (std::size_t pos = 0; pos < text.size();)
    width += found->GlyphFor(NextCodePoint(text, pos)).advance;
  return static_cast<int>(std::min<std::int64_t>(width, std::numeric_limits<int>::max()));
}

TRect FreeTypeText::InkBounds(const TFont& font, std::string_view text) {
  freetype::Font* found = Find(font);
  if (!found) return TRect{};
  const int ascent = found->Metrics().ascent;
  std::int64_t pen = 0;
  TRect ink;
  for (std::size_t pos = 0; pos < text.size() && pen < kFarOut;) {
    const freetype::Glyph& glyph = found->GlyphFor(NextCodePoint(text, pos));
    if (!glyph.coverage.empty()) {
      const int left = static_cast<int>(pen) + glyph.left;
      const int top = ascent - glyph.top;
      ink = Union(ink, TRect{left, top, left + glyph.width, top + glyph.height});
    }
    pen += glyph.advance;
  }
  return ink;
}

TRect FreeTypeText::DrawText(PixelBuffer& pixels, int x, int y, const TFont& font,
                             std::string_view text, const TRect& clip) {
  freetype::Font* found = Find(font);
  if (!found) return TRect{};
  const std::int64_t baseline = std::int64_t{y} + found->Metrics().ascent;
  std::int64_t pen = x;
  TRect changed;
  for (std::size_t pos = 0; pos < text.size();) {
    const freetype::Glyph& glyph = found->GlyphFor(NextCodePoint(text, pos));
    const std::int64_t left = pen + glyph.left;
    const std::int64_t top = baseline - glyph.top;
    pen += glyph.advance;
    if (glyph.coverage.empty() || std::abs(left) > kFarOut || std::abs(top) > kFarOut) continue;
    changed = Union(changed, BlendCoverage(pixels, static_cast<int>(left), static_cast<int>(top),
                                           glyph.Mask(), font.color, clip));
  }
  return changed;
}

}  // namespace platform
