#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "platform/base/exception.h"
#include "platform/graphics/bitmap_reader.h"

namespace {

using platform::ReadBitmap;
using platform::TColor;

TEST(BitmapReader, ReadsRowsTopDownWithColoursWrittenAsRgb) {
  platform::TBitmap bitmap = ReadBitmap(
      "# two by two\r\n"
      "size 2 x 2\r\n"
      "colour . #000000\n"
      "colour r #FF0000\n"
      "  colour b #0000ff\n"
      "\n"
      "pixels\n"
      "r.\n"
      ".b\n"
      "end\n",
      "tiny.bitmap");
  ASSERT_EQ(bitmap.Width(), 2);
  ASSERT_EQ(bitmap.Height(), 2);
  EXPECT_EQ(bitmap.Pixel(0, 0), 0x0000FFu);  // red is the low byte
  EXPECT_EQ(bitmap.Pixel(1, 0), 0u);
  EXPECT_EQ(bitmap.Pixel(1, 1), 0xFF0000u);
}

TEST(BitmapReader, FaultsNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"pixels\n", "b.bitmap:1: 'pixels' before 'size'"},
      {"size 2 x\n", "b.bitmap:1: size must be 'W x H', each from 1 to 256"},
      {"size 0 x 2\n", "b.bitmap:1: size must be 'W x H', each from 1 to 256"},
      {"size 2 x 2\nsize 2 x 2\n", "b.bitmap:2: a second 'size'"},
      {"size 1 x 1\ncolour . #00000\n", "b.bitmap:2: colour must be 'c #RRGGBB'"},
      {"size 1 x 1\ncolour . #00000G\n", "b.bitmap:2: colour must be 'c #RRGGBB'"},
      {"size 1 x 1\ncolour . #000000\ncolour . #FFFFFF\n", "b.bitmap:3: colour '.' defined twice"},
      {"size 1 x 1\ncolour . #000000\npixels\nx\nend\n", "b.bitmap:4: undefined colour 'x'"},
      {"size 2 x 1\ncolour . #000000\npixels\n.\nend\n", "b.bitmap:4: a row must be 2 characters"},
      {"size 1 x 2\ncolour . #000000\npixels\n.\nend\n", "b.bitmap:5: expected 2 rows"},
      {"size 1 x 1\ncolour . #000000\npixels\n.\n", "b.bitmap:4: expected 'end' after the rows"},
      {"size 1 x 1\ncolour . #000000\npixels\n.\nend\n.\n", "b.bitmap:6: text after 'end'"},
      {"size 1 x 1\nfill .\n", "b.bitmap:2: expected 'size', 'colour' or 'pixels'"},
      {"size 1 x 1\n", "b.bitmap:1: no 'pixels'"},
  };
  for (const Case& c : cases) {
    try {
      ReadBitmap(c.text, "b.bitmap");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const platform::EDescriptionError& error) {
      EXPECT_STREQ(error.what(), c.message) << c.text;
    }
  }
}

TEST(BitmapReader, ProgramIconIsA16ColourPictureOfColouredPathsOnBlack) {
  std::ifstream file(TRELVO_SOURCE_DIR "/resources/mainicon.bitmap");
  std::stringstream text;
  text << file.rdbuf();
  platform::TBitmap icon = ReadBitmap(text.str(), "mainicon.bitmap");
  ASSERT_EQ(icon.Width(), 32);
  ASSERT_EQ(icon.Height(), 32);
  std::multiset<TColor> used;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      used.insert(icon.Pixel(x, y));
  const TColor black = 0x000000, red = 0x0000FF, darkGreen = 0x008000, blue = 0xFF0000,
               magenta = 0xFF00FF;
  EXPECT_EQ(std::set<TColor>(used.begin(), used.end()),
            (std::set<TColor>{black, red, darkGreen, blue, magenta}));
  EXPECT_GT(used.count(black), 32u * 32u / 2);  // on black
}

}  // namespace
