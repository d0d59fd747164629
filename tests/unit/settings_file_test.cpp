#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/exception.h"
#include "tests/support/temp_config_home.h"
#include "tests/support/utf16_bytes.h"

namespace Cfg {
namespace {

using testing_support::ReadBytes;
using testing_support::Utf16Bytes;
using testing_support::WriteBytes;

class SettingsFileTest : public ::testing::Test {
 protected:
  testing_support::TempConfigHome home_;
  const std::string path_ = home_.SettingsPath();
};

TEST_F(SettingsFileTest, LoadReadsTheSpeedOrGivesTen) {
  const struct {
    const char* name;
    std::optional<std::string> file;  // none: no file at all
    std::int32_t expected;
  } cases[] = {
      {"no file", std::nullopt, 10},
      {"no section", "[Other]\nSpeed=3\n", 10},
      {"no key", "[Config]\nPace=3\n", 10},
      {"letters", "[Config]\nSpeed=fast\n", 10},
      {"empty", "[Config]\nSpeed=\n", 10},
      {"digits then a letter", "[Config]\nSpeed=5a\n", 10},
      {"0x5", "[Config]\nSpeed=0x5\n", 5},
      {"0X1f", "[Config]\nSpeed=0X1f\n", 31},
      {"0x alone", "[Config]\nSpeed=0x\n", 10},
      {"$5", "[Config]\nSpeed=$5\n", 5},
      {"25, unclamped", "[Config]\nSpeed=25\n", 25},
      {"-3, unclamped", "[Config]\nSpeed=-3\n", -3},
      {"+7", "[Config]\nSpeed=+7\n", 7},
      {"blanks around", "[Config]\nSpeed = \t 7 \t\n", 7},
      {"overflow", "[Config]\nSpeed=2147483648\n", 10},
      {"the minimum", "[Config]\nSpeed=-2147483648\n", INT32_MIN},
      {"$FFFFFFFF", "[Config]\nSpeed=$FFFFFFFF\n", -1},
      {"0x80000000", "[Config]\nSpeed=0x80000000\n", INT32_MIN},
      {"$7FFFFFFF", "[Config]\nSpeed=$7FFFFFFF\n", INT32_MAX},
      {"$100000000", "[Config]\nSpeed=$100000000\n", 10},
      // Only 255 characters are read: the 2 in the 256th place is never seen.
      {"past 255 characters", "[Config]\nSpeed=" + std::string(254, '0') + "12\n", 1},
      {"CRLF", "[Config]\r\nSpeed=4\r\n", 4},
      // As other programs write the file.
      {"CR only", "[Config]\rSpeed=3\r", 3},
      {"double quotes", "[Config]\nSpeed=\"3\"\n", 3},
      {"single quotes around hex", "[Config]\nSpeed = '0x5' \n", 5},
      {"UTF-16 little-endian", Utf16Bytes(u"\xFEFF[Config]\r\nSpeed=3\r\n", false), 3},
      {"UTF-16 big-endian", Utf16Bytes(u"\xFEFF[Config]\r\nSpeed=3\r\n", true), 3},
      {"UTF-8 with its mark", "\xEF\xBB\xBF[Config]\r\nSpeed=3\r\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(home_.ConfigFolder());
    if (c.file) WriteBytes(path_, *c.file);
    EXPECT_EQ(LoadSpeed(), c.expected);
  }
}

TEST_F(SettingsFileTest, SaveWritesDecimalThatLoadReadsBack) {
  SaveSpeed(7);
  EXPECT_EQ(ReadBytes(path_), "[Config]\nSpeed=7\n");
  for (const std::int32_t value : {1, 10, 0, -3, 25, INT32_MIN, INT32_MAX}) {
    SaveSpeed(value);
    EXPECT_EQ(ReadBytes(path_), "[Config]\nSpeed=" + std::to_string(value) + "\n");
    EXPECT_EQ(LoadSpeed(), value);
  }
}

TEST_F(SettingsFileTest, SaveChangesOnlyTheSpeed) {
  WriteBytes(path_, "[Other]\r\nKey=v\r\n[config]\r\nSPEED=0010\r\nMore=1\r\n");
  SaveSpeed(7);
  EXPECT_EQ(ReadBytes(path_), "[Other]\r\nKey=v\r\n[config]\r\nSPEED=7\r\nMore=1\r\n");
}

// The file keeps the encoding and the line ends another program gave it.
TEST_F(SettingsFileTest, SaveKeepsTheFilesOwnForm) {
  const struct {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"CR only", "[Config]\rSpeed=3\r", "[Config]\rSpeed=7\r"},
      {"CR only, new key", "[Config]\rA=1\r", "[Config]\rA=1\rSpeed=7\r"},
      {"quoted", "[Config]\r\nSpeed=\"3\"\r\n", "[Config]\r\nSpeed=7\r\n"},
      {"UTF-16 little-endian", Utf16Bytes(u"\xFEFF[Config]\r\nSpeed=3\r\n", false),
       Utf16Bytes(u"\xFEFF[Config]\r\nSpeed=7\r\n", false)},
      {"UTF-16 big-endian, new section", Utf16Bytes(u"\xFEFF[Other]\r\nB=\xE9\r\n", true),
       Utf16Bytes(u"\xFEFF[Other]\r\nB=\xE9\r\n[Config]\r\nSpeed=7\r\n", true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path_, c.before);
    SaveSpeed(7);
    EXPECT_EQ(ReadBytes(path_), c.after);
    EXPECT_EQ(LoadSpeed(), 7);
  }
}

TEST_F(SettingsFileTest, SaveErrorReachesTheCaller) {
  std::filesystem::create_directories(path_);
  try {
    SaveSpeed(7);
    ADD_FAILURE() << "no exception";
  } catch (const platform::Exception& error) {
    EXPECT_STREQ(error.what(), "Unable to write to Morvalen.INI");
  }
  EXPECT_EQ(LoadSpeed(), 10);
}

// A UTF-16 file with a stray byte at its end cannot be written back whole: it is left alone.
TEST_F(SettingsFileTest, SaveLeavesAUtf16FileItCannotKeepWhole) {
  const std::string damaged = Utf16Bytes(u"\xFEFF[Config]\r\nSpeed=3\r\n", false) + "\n";
  WriteBytes(path_, damaged);
  EXPECT_THROW(SaveSpeed(7), platform::Exception);
  EXPECT_EQ(ReadBytes(path_), damaged);
  EXPECT_EQ(LoadSpeed(), 3);
}

}  // namespace
}  // namespace Cfg
