#include "platform/drivers/freetype/freetype_font.h"

#include "platform/drivers/freetype/font_libraries.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace platform::freetype {

namespace {

// Fixed, so that text comes out the same on every machine with the same face: light hinting
// snaps stems and heights to whole pixels vertically only, which keeps shapes true at small
// sizes, and from outlines rather than any bitmaps the face carries.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;
constexpr FT_Int32 kBitmapFaceLoadFlags = FT_LOAD_TARGET_LIGHT;

// value * numerator / denominator, halves rounded up; denominator > 0.
int ScaleRounded(std::int64_t value, std::int64_t numerator, std::int64_t denominator) {
  return static_cast<int>((2 * value * numerator + denominator) / (2 * denominator));
}

int PixelsFrom26Dot6(FT_Pos value) {
  return static_cast<int>((value + 32) >> 6);
}

// The design ascent and descent that make up the cell: those the face gives for clipping on
// the desktop (OS/2 table), else its horizontal header's.
std::pair<int, int> DesignAscentDescent(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
    return {os2->usWinAscent, os2->usWinDescent};
  return {face->ascender, -face->descender};
}

}  // namespace

int EmForHeight(int height, int unitsPerEm, int designCell) {
  std::int64_t em = kDefaultEm;
  if (height < 0) {
    em = -std::int64_t{height};
  } else if (height > 0) {
    em = designCell > 0 ? ScaleRounded(height, unitsPerEm, designCell) : height;
  }
  return static_cast<int>(std::clamp<std::int64_t>(em, 1, kMaxEm));
}

Library::Library() {
  if (!LoadFreeType() || FT_Init_FreeType(&library_) != 0) library_ = nullptr;
}

Library::~Library() {
  if (library_) FT_Done_FreeType(library_);
}

std::unique_ptr<Font> Font::Open(const Library& library, const FontFile& file, int height) {
  if (!library.Get()) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(library.Get(), file.path.c_str(), file.index, &face) != 0) return nullptr;
  std::unique_ptr<Font> font(new Font(face));
  if (!font->SetHeight(height)) return nullptr;
  return font;
}

Font::~Font() {
  FT_Done_Face(face_);
}

bool Font::SetHeight(int height) {
  if (FT_IS_SCALABLE(face_)) {
    const auto [ascent, descent] = DesignAscentDescent(face_);
    const int unitsPerEm = face_->units_per_EM;
    if (unitsPerEm <= 0) return false;
    const int em = EmForHeight(height, unitsPerEm, ascent + descent);
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(em)) != 0) return false;
    metrics_.ascent = ScaleRounded(ascent, em, unitsPerEm);
    metrics_.descent = ScaleRounded(descent, em, unitsPerEm);
  } else {
    // A bitmap face has the sizes it has; the nearest one will do.
    const int wanted = height == 0 ? kDefaultEm : std::abs(height);
    if (face_->num_fixed_sizes <= 0) return false;
    int best = 0;
    for (int i = 1; i < face_->num_fixed_sizes; ++i)
      if (std::abs(face_->available_sizes[i].height - wanted) <
          std::abs(face_->available_sizes[best].height - wanted))
        best = i;
    if (FT_Select_Size(face_, best) != 0) return false;
    metrics_.ascent = PixelsFrom26Dot6(face_->size->metrics.ascender);
    metrics_.descent = PixelsFrom26Dot6(-face_->size->metrics.descender);
  }
  metrics_.height = metrics_.ascent + metrics_.descent;
  return true;
}

const Glyph& Font::GlyphFor(char32_t codePoint) {
  auto it = glyphs_.find(codePoint);
  if (it == glyphs_.end()) it = glyphs_.emplace(codePoint, Render(codePoint)).first;
  return it->second;
}

Glyph Font::Render(char32_t codePoint) const {
  Glyph glyph;
  const FT_UInt index = FT_Get_Char_Index(face_, codePoint);
  const FT_Int32 flags = FT_IS_SCALABLE(face_) ? kLoadFlags : kBitmapFaceLoadFlags;
  if (FT_Load_Glyph(face_, index, flags) != 0) return glyph;
  FT_GlyphSlot slot = face_->glyph;
  glyph.advance = PixelsFrom26Dot6(slot->advance.x);
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
    return glyph;

  const FT_Bitmap& bitmap = slot->bitmap;
  const bool gray = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
  const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
  if ((!gray && !mono) || bitmap.width == 0 || bitmap.rows == 0) return glyph;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.height = static_cast<int>(bitmap.rows);
  glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
  for (int y = 0; y < glyph.height; ++y) {
    // A negative pitch means the rows are stored bottom up, from the buffer's start.
    const unsigned char* source =
        bitmap.buffer + (bitmap.pitch >= 0 ? y : y - (glyph.height - 1)) * bitmap.pitch;
    std::uint8_t* target = glyph.coverage.data() + static_cast<std::size_t>(y) * glyph.width;
    for (int x = 0; x < glyph.width; ++x) {
      target[x] = gray ? source[x] : ((source[x / 8] & (0x80 >> (x % 8))) ? 255 : 0);
    }
  }
  return glyph;
}

}  // namespace platform::freetype
