// Build-time tool: turns a picture kept as text (resources/*.bitmap) into a PNG file.
//
//   trelvo_icon_png INPUT.bitmap OUTPUT.png
//
// The picture has few colours (at most 64), so it is written with a palette at the smallest bit
// depth that holds them, and with no time stamp or text: the same input always gives the same
// bytes, which the executable also carries.

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "tools/picture_tool.h"

namespace {

struct Indexed {
  std::vector<png_color> palette;
  std::vector<png_byte> indices;  // one a pixel, rows top to bottom
};

// The colours in the order they first appear, and each pixel's place among them.
Indexed Index(const platform::TBitmap& bitmap) {
  Indexed result;
  std::vector<platform::TColor> colours;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      platform::TColor c = bitmap.Pixel(x, y);  // 0x00BBGGRR
      auto found = std::find(colours.begin(), colours.end(), c);
      if (found == colours.end()) {
        colours.push_back(c);
        result.palette.push_back(png_color{static_cast<png_byte>(c & 0xFF),
                                           static_cast<png_byte>((c >> 8) & 0xFF),
                                           static_cast<png_byte>((c >> 16) & 0xFF)});
        found = colours.end() - 1;
      }
      result.indices.push_back(static_cast<png_byte>(found - colours.begin()));
    }
  return result;
}

int BitDepth(std::size_t colours) {
  int depth = 1;
  while ((std::size_t{1} << depth) < colours)
    depth *= 2;
  return depth;
}

// Packs a row of indices into bytes of `depth` bits each, the leftmost pixel in the high bits.
std::vector<png_byte> PackRow(const png_byte* indices, int width, int depth) {
  std::vector<png_byte> row((static_cast<std::size_t>(width) * depth + 7) / 8, 0);
  for (int x = 0; x < width; ++x) {
    std::size_t bit = static_cast<std::size_t>(x) * depth;
    row[bit / 8] |= static_cast<png_byte>(indices[x] << (8 - depth - bit % 8));
  }
  return row;
}

// libpng reports an error by jumping back here.
bool Encode(png_structp png, png_infop info, std::FILE* file, const platform::TBitmap& bitmap,
            int depth, std::vector<png_color>& palette, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()),
               static_cast<png_uint_32>(bitmap.Height()), depth, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  return true;
}

bool WritePng(const platform::TBitmap& bitmap, const char* path) {
  Indexed indexed = Index(bitmap);
  int depth = BitDepth(indexed.palette.size());
  // Everything is ready before libpng runs: its errors jump back past any C++ frame.
  std::vector<std::vector<png_byte>> rows;
  std::vector<png_bytep> rowPointers;
  for (int y = 0; y < bitmap.Height(); ++y)
    rows.push_back(PackRow(indexed.indices.data() + static_cast<std::size_t>(y) * bitmap.Width(),
                           bitmap.Width(), depth));
  for (std::vector<png_byte>& row : rows)
    rowPointers.push_back(row.data());

  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool written = info && Encode(png, info, file, bitmap, depth, indexed.palette, rowPointers);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  return tools::RunPictureTool(argc, argv, "png", &WritePng);
}
