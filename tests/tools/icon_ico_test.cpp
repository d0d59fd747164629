// The ICO tool run as the build runs it, its output decoded as Windows reads an icon file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/bitmap_reader.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_environment.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

using testing_support::ReadBytes;

class IconIcoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::MakeTempFolder("trelvo-ico-").string();
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the tool on `input` into dir_/out.ico; its messages go to dir_/messages.txt.
  int Run(const fs::path& input) {
    const fs::path messages = dir_ / "messages.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::string tool = TRELVO_ICON_ICO, in = input.string(), out = Output().string();
    char* argv[] = {tool.data(), in.data(), out.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    return test::WaitForExit(pid, std::chrono::seconds(30)).value_or(-1);
  }
  fs::path Output() const { return dir_ / "out.ico"; }
  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }

  fs::path dir_;
};

// Little-endian fields of the file.
unsigned U8(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b.at(at));
}
unsigned U16(const std::string& b, std::size_t at) {
  return U8(b, at) | U8(b, at + 1) << 8;
}
std::uint32_t U32(const std::string& b, std::size_t at) {
  return U16(b, at) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
}

// Checks the file holds one 4-bit image of the bitmap's size whose every pixel, through the
// palette, is the bitmap's colour, with a mask that keeps every pixel.
void ExpectIconOf(const std::string& ico, const platform::TBitmap& bitmap) {
  const int width = bitmap.Width(), height = bitmap.Height();
  ASSERT_GE(ico.size(), 6u + 16u + 40u + 64u);
  EXPECT_EQ(U16(ico, 0), 0u);
  EXPECT_EQ(U16(ico, 2), 1u) << "an icon, not a cursor";
  ASSERT_EQ(U16(ico, 4), 1u) << "one image";
  EXPECT_EQ(U8(ico, 6), static_cast<unsigned>(width));
  EXPECT_EQ(U8(ico, 7), static_cast<unsigned>(height));
  EXPECT_EQ(U8(ico, 8), 16u) << "colours";
  EXPECT_EQ(U16(ico, 10), 1u) << "planes";
  EXPECT_EQ(U16(ico, 12), 4u) << "bits a pixel";
  const std::uint32_t size = U32(ico, 14), at = U32(ico, 18);
  ASSERT_EQ(std::size_t{at} + size, ico.size());

  ASSERT_EQ(U32(ico, at), 40u) << "BITMAPINFOHEADER";
  EXPECT_EQ(U32(ico, at + 4), static_cast<std::uint32_t>(width));
  EXPECT_EQ(U32(ico, at + 8), static_cast<std::uint32_t>(height) * 2) << "colours and mask";
  EXPECT_EQ(U16(ico, at + 12), 1u);
  EXPECT_EQ(U16(ico, at + 14), 4u);
  EXPECT_EQ(U32(ico, at + 16), 0u) << "uncompressed";
  const std::uint32_t used = U32(ico, at + 32);
  EXPECT_TRUE(used == 0 || used == 16) << used;

  const std::size_t palette = at + 40;
  const std::size_t colourRow = (width * 4 + 31) / 32 * 4, maskRow = (width + 31) / 32 * 4;
  const std::size_t colours = palette + 16 * 4, mask = colours + colourRow * height;
  ASSERT_EQ(mask + maskRow * height, ico.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Rows bottom up; the leftmost pixel of a byte in its high half.
      const std::size_t row = static_cast<std::size_t>(height - 1 - y);
      const unsigned byte = U8(ico, colours + row * colourRow + x / 2);
      const unsigned index = x % 2 ? byte & 0xF : byte >> 4;
      const std::size_t entry = palette + index * 4;  // blue, green, red, reserved
      const platform::TColor colour =
          U8(ico, entry + 2) | U8(ico, entry + 1) << 8 | U8(ico, entry) << 16;
      ASSERT_EQ(colour, bitmap.Pixel(x, y)) << "pixel " << x << ", " << y;
      ASSERT_EQ(U8(ico, mask + row * maskRow + x / 8) >> (7 - x % 8) & 1, 0u)
          << "mask at " << x << ", " << y;
    }
}

TEST_F(IconIcoTest, WritesTheMainIconAs32By32With16Colours) {
  const fs::path source = fs::path(TRELVO_SOURCE_DIR) / "resources/mainicon.bitmap";
  const platform::TBitmap bitmap = platform::ReadBitmap(ReadBytes(source), "mainicon.bitmap");
  ASSERT_EQ(Run(source), 0) << ReadBytes(dir_ / "messages.txt");
  const std::string ico = ReadBytes(Output());
  ExpectIconOf(ico, bitmap);
  EXPECT_EQ(U8(ico, 6), 32u);
  EXPECT_EQ(U8(ico, 7), 32u);
  // The picture's five colours in the order a reading of its rows meets them, the rest black.
  const std::uint32_t expected[16] = {0x000000, 0xFF0000, 0xFF00FF, 0x008000, 0x0000FF};
  const std::size_t palette = U32(ico, 18) + 40;
  for (std::size_t i = 0; i < 16; ++i)
    EXPECT_EQ(U32(ico, palette + 4 * i), expected[i]) << "palette entry " << i;
}

// Widths whose rows do not fill four bytes, in the colour bits or the mask, and the picture
// laid out the other way up, catch a row size or an order read wrong.
TEST_F(IconIcoTest, PadsRowsAndPutsTheBottomRowFirst) {
  const std::string text =
      "size 3 x 2\n"
      "colour . #000000\n"
      "colour r #FF0000\n"
      "colour w #FFFFFF\n"
      "pixels\n"
      "r.w\n"
      "wwr\n"
      "end\n";
  ASSERT_EQ(Run(Write("odd.bitmap", text)), 0) << ReadBytes(dir_ / "messages.txt");
  ExpectIconOf(ReadBytes(Output()), platform::ReadBitmap(text, "odd.bitmap"));
}

TEST_F(IconIcoTest, RefusesAPictureOfMoreThan16ColoursAndWritesNothing) {
  std::string text = "size 17 x 1\n";
  std::string row;
  for (int i = 0; i < 17; ++i) {
    const char name = static_cast<char>('a' + i);
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%02X0000", i * 8);
    text += std::string("colour ") + name + " " + colour + "\n";
    row += name;
  }
  text += "pixels\n" + row + "\nend\n";
  EXPECT_EQ(Run(Write("many.bitmap", text)), 1);
  EXPECT_NE(ReadBytes(dir_ / "messages.txt").find("16 colours"), std::string::npos);
  EXPECT_FALSE(fs::exists(Output()));
}

}  // namespace
