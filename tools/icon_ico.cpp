// Build-time tool: turns a picture kept as text (resources/*.bitmap) into a Windows icon file.
//
//   trelvo_icon_ico INPUT.bitmap OUTPUT.ico
//
// One image of at most 16 colours, stored as 4 bits a pixel: the format every version of Windows
// shows. The palette holds the colours in the order they first appear, the rest black. The
// picture format has no transparency, so the mask keeps every pixel.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "tools/picture_tool.h"

namespace {

constexpr std::size_t kPaletteSize = 16;
constexpr int kBitsPerPixel = 4;

class Writer {
 public:
  void U8(unsigned value) { bytes_.push_back(static_cast<char>(value & 0xFF)); }
  void U16(unsigned value) {
    U8(value);
    U8(value >> 8);
  }
  void U32(std::uint32_t value) {
    U16(value & 0xFFFF);
    U16(value >> 16);
  }
  void Zeros(std::size_t count) { bytes_.append(count, '\0'); }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Rows of a device-independent bitmap are padded to four bytes.
std::size_t RowBytes(int width, int bitsPerPixel) {
  return (static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32 * 4;
}

std::string EncodeIco(const platform::TBitmap& bitmap) {
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  // The directory entry holds each side in a byte, 0 meaning 256.
  if (width < 1 || width > 256 || height < 1 || height > 256)
    throw std::runtime_error("an icon is 1 to 256 pixels a side");

  std::vector<platform::TColor> palette;  // 0x00BBGGRR
  std::vector<unsigned> indices;          // one a pixel, rows top to bottom
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const platform::TColor colour = bitmap.Pixel(x, y);
      auto found = std::find(palette.begin(), palette.end(), colour);
      if (found == palette.end()) {
        if (palette.size() == kPaletteSize)
          throw std::runtime_error("more than 16 colours for a 16-colour icon");
        palette.push_back(colour);
        found = palette.end() - 1;
      }
      indices.push_back(static_cast<unsigned>(found - palette.begin()));
    }

  const std::size_t colourRow = RowBytes(width, kBitsPerPixel);
  const std::size_t maskRow = RowBytes(width, 1);
  constexpr std::uint32_t kHeaderSize = 40;
  const auto imageSize =
      static_cast<std::uint32_t>(kHeaderSize + kPaletteSize * 4 + (colourRow + maskRow) * height);
  constexpr std::uint32_t kImageOffset = 6 + 16;

  Writer out;
  // The icon directory: reserved, type 1 (icon), one image.
  out.U16(0);
  out.U16(1);
  out.U16(1);
  // Its entry: size, colours, reserved, planes, bits a pixel, the image's size and place.
  out.U8(width == 256 ? 0 : width);
  out.U8(height == 256 ? 0 : height);
  out.U8(kPaletteSize);
  out.U8(0);
  out.U16(1);
  out.U16(kBitsPerPixel);
  out.U32(imageSize);
  out.U32(kImageOffset);
  // The image's header: its height counts the colour bits and the mask, one above the other.
  out.U32(kHeaderSize);
  out.U32(static_cast<std::uint32_t>(width));
  out.U32(static_cast<std::uint32_t>(height) * 2);
  out.U16(1);
  out.U16(kBitsPerPixel);
  out.U32(0);  // uncompressed
  out.U32(imageSize - kHeaderSize - kPaletteSize * 4);
  out.Zeros(16);  // resolution, colours used (0: all 16) and important
  // The palette as blue, green, red and a reserved byte.
  for (std::size_t i = 0; i < kPaletteSize; ++i) {
    const platform::TColor colour = i < palette.size() ? palette[i] : 0;
    out.U8(colour >> 16);
    out.U8(colour >> 8);
    out.U8(colour);
    out.U8(0);
  }
  // The colour bits, bottom row first, the leftmost pixel of a byte in its high half.
  for (int y = height - 1; y >= 0; --y) {
    std::string row(colourRow, '\0');
    for (int x = 0; x < width; ++x) {
      const unsigned index = indices[static_cast<std::size_t>(y) * width + x];
      row[x / 2] = static_cast<char>(row[x / 2] | (x % 2 ? index : index << 4));
    }
    for (char byte : row)
      out.U8(static_cast<unsigned char>(byte));
  }
  // The mask, bottom row first: a clear bit keeps the pixel.
  out.Zeros(maskRow * height);
  return out.Bytes();
}

}  // namespace

int main(int argc, char** argv) {
  return tools::RunPictureTool(
      argc, argv, "ico", [](const platform::TBitmap& bitmap, const char* path) {
        const std::string ico = EncodeIco(bitmap);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        return out.write(ico.data(), static_cast<std::streamsize>(ico.size())) && out.flush();
      });
}
