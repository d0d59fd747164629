// Trelvo's profile files against the system's own profile functions, the reference for how such
// a file reads: the same bytes read the same through both, and what Trelvo writes reads back
// through the system. Where the two part, the row says what each reads and why Trelvo's way is
// the one kept.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/ini_file.h"
#include "tests/support/utf16_bytes.h"
#include "tests/windows/windows_files.h"

namespace {

using testing_support::Utf16Bytes;
using windows_test::SystemReadInteger;
using windows_test::SystemReadString;
using windows_test::SystemWriteString;
using windows_test::TempFolder;
using windows_test::Utf8;
using windows_test::WriteBytes;
namespace fs = std::filesystem;

// The default handed to both string readers. A missing key or section comes back as this text,
// while a key with an empty value comes back as "", so a row can tell the two apart. No row may
// hold it as a real value.
constexpr const char* kDefault = "(default)";

// How a row's file comes about.
using MakeFile = std::function<void(const fs::path&)>;

// The lambda keeps its own copy of the bytes, because the row's argument is gone by the time the
// case loop calls the maker. A std::string carries its length, so the zero bytes of UTF-16 text
// survive.
MakeFile ByHand(std::string bytes) {
  return [bytes](const fs::path& path) { WriteBytes(path, bytes); };
}

// One setting, its text in UTF-8. The rows fill it by position, so the order section, key, value
// must stay. In the list of keys to check, the value is left empty and not read.
struct Entry {
  std::string section, key, value;
};

MakeFile BySystem(std::vector<Entry> entries) {
  return [entries](const fs::path& path) {
    // One system call per entry, in list order, each after the first meeting the file as the calls
    // before it left it.
    for (const Entry& entry : entries)
      SystemWriteString(path, entry.section, entry.key, entry.value);
  };
}

// 8-bit text as the system reads it, in the ANSI code page.
std::string AnsiAsUtf8(std::string_view bytes) {
  const int size = static_cast<int>(bytes.size());
  // One UTF-16 unit per byte is room enough, since a multi-byte character takes no more units than
  // it has bytes.
  std::wstring wide(bytes.size(), L'\0');
  // The explicit length means no terminator is counted, and the string is cut to the units really
  // produced. The seven bytes of "Gr\xC3\xBC\xC3\x9F" with its "e" give seven units in a
  // single-byte code page but five where the ANSI code page is UTF-8, so the row that uses this
  // holds under both.
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), size)));
  return platform::win32::Utf8(wide);
}

// Chains two makers on one path. The comma runs them left to right, so the second works on the
// file the first has left: a UTF-16 file laid down by hand, then a key the system adds to it.
MakeFile Then(MakeFile first, MakeFile second) {
  return [first, second](const fs::path& path) { first(path), second(path); };
}

// Adds no byte order mark to what the caller passes: the rows put U+FEFF at the head of their text
// themselves.
std::string Utf16Le(std::u16string_view text) {
  return Utf16Bytes(text, false);
}

class SystemProfileTest : public ::testing::Test {
 protected:
  // A file of its own for every read: the system keeps files it has read in a cache, and a name
  // used twice could answer from there.
  fs::path NewFile() { return folder_.Root() / ("case" + std::to_string(next_++) + ".ini"); }

  TempFolder folder_;
  // Goes up with every NewFile call and is not set back, so a test gets case0.ini, case1.ini and
  // so on without a repeat. GoogleTest builds a new fixture for each test, so the count starts
  // over together with a new folder_.
  int next_ = 0;
};

// Each row makes one file and asks both readers for one key. A row that leaves out the system's
// answer claims that both agree; one that gives it pins down the difference, so a change on either
// side fails the test.
TEST_F(SystemProfileTest, FilesReadTheSameThroughBoth) {
  // Longer than the 255 characters at which Trelvo cuts a value: its row expects 255 from Trelvo
  // and all 300 from the system.
  const std::string longValue(300, 'v');
  // Not here: names that differ in the case of letters beyond ASCII ("\u00C4" and "\u00E4").
  // Trelvo folds ASCII only, the same under every locale; Windows folds them, Wine 8 does not.
  const struct {
    const char* name;
    MakeFile make;
    const char* section;
    const char* key;
    std::string trelvo;                                // what Trelvo reads
    std::optional<std::string> system = std::nullopt;  // what the system reads, where it differs
    const char* why = "";                              // and why Trelvo's answer stays
  } cases[] = {
      {"LF", ByHand("[Config]\nSpeed=7\n"), "Config", "Speed", "7"},
      {"CRLF", ByHand("[Config]\r\nSpeed=7\r\n"), "Config", "Speed", "7"},
      {"no final line break", ByHand("[Config]\r\nSpeed=7"), "Config", "Speed", "7"},
      {"CR only", ByHand("[Config]\rSpeed=7\r"), "Config", "Speed", "7"},
      {"blanks around names and value", ByHand("  [ Config ]  \n\t Speed \t=\t 7 \t\n"), "Config",
       "Speed", "7"},
      {"a blank inside a key", ByHand("[Config]\nMax Speed = 7\n"), "Config", "Max Speed", "7"},
      {"names in another case", ByHand("[CONFIG]\nSPEED=7\n"), "config", "speed", "7"},
      {"an \"=\" in the value", ByHand("[Config]\nSpeed=a=b\n"), "Config", "Speed", "a=b"},
      {"text after the section's \"]\"", ByHand("[Config] x\nSpeed=7\n"), "Config", "Speed", "7"},
      {"double quotes", ByHand("[Config]\nSpeed=\"7\"\n"), "Config", "Speed", "7"},
      {"single quotes", ByHand("[Config]\nSpeed='7'\n"), "Config", "Speed", "7"},
      {"blanks inside quotes", ByHand("[Config]\nSpeed=\" 7 \"\n"), "Config", "Speed", " 7 "},
      {"one quote", ByHand("[Config]\nSpeed=\"7\n"), "Config", "Speed", "\"7"},
      {"quotes that do not match", ByHand("[Config]\nSpeed=\"7'\n"), "Config", "Speed", "\"7'"},
      {"an empty value", ByHand("[Config]\nSpeed=\n"), "Config", "Speed", ""},
      {"no such key", ByHand("[Config]\nPace=7\n"), "Config", "Speed", kDefault},
      {"no such section", ByHand("[Other]\nSpeed=7\n"), "Config", "Speed", kDefault},
      {"a key before any section", ByHand("Speed=7\n[Config]\n"), "Config", "Speed", kDefault},
      {"a comment", ByHand("[Config]\n;Speed=1\nSpeed=2\n"), "Config", "Speed", "2"},
      {"a line without \"=\"", ByHand("[Config]\nSpeed\n"), "Config", "Speed", kDefault},
      {"a line without \"=\" before the key", ByHand("[Config]\nSpeed\nSpeed=3\n"), "Config",
       "Speed", "3", kDefault,
       "a line without \"=\" holds no value, and the line after it is the setting the file "
       "makes; the system takes the bare name for the key, empty, and reads the default"},
      {"a comment after blanks", ByHand("[Config]\n  ;Speed=1\n"), "Config", "Speed", kDefault},
      {"a \";\" inside a value", ByHand("[Config]\nSpeed=7 ; fast\n"), "Config", "Speed",
       "7 ; fast"},
      {"a section without its \"]\"", ByHand("[Config\nSpeed=7\n"), "Config", "Speed", "7",
       kDefault,
       "the name after \"[\" is what the user meant, and it reads so on every system; the "
       "system takes the line for no section at all"},
      {"a key twice", ByHand("[Config]\nSpeed=1\nSpeed=2\n"), "Config", "Speed", "1"},
      {"a section twice, the key in both", ByHand("[Config]\nSpeed=1\n[Config]\nSpeed=2\n"),
       "Config", "Speed", "1"},
      {"a section twice, the key in the second",
       ByHand("[Config]\nPace=1\n[Other]\n[Config]\nSpeed=2\n"), "Config", "Speed", kDefault},
      {"UTF-8 with its mark",
       ByHand("\xEF\xBB\xBF[Config]\nName=Gr\xC3\xBC\xC3\x9F"
              "e\n"),
       "Config", "Name",
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
      {"UTF-16 little-endian", ByHand(Utf16Le(u"\xFEFF[Config]\r\nName=Gr\u00FC\u00DFe\r\n")),
       "Config", "Name",
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
      {"UTF-16 big-endian", ByHand(Utf16Bytes(u"\xFEFF[Config]\r\nSpeed=7\r\n", true)), "Config",
       "Speed", "7"},
      {"UTF-8 without a mark",
       ByHand("[Config]\nName=Gr\xC3\xBC\xC3\x9F"
              "e\n"),
       "Config", "Name",
       "Gr\xC3\xBC\xC3\x9F"
       "e",
       AnsiAsUtf8("Gr\xC3\xBC\xC3\x9F"
                  "e"),
       "the system reads a file without a mark in the ANSI code page; editors save UTF-8 "
       "without one today, and Trelvo gives its bytes as they are"},
      {"UTF-16 with an odd byte at its end",
       ByHand(Utf16Le(u"\xFEFF[Config]\r\nSpeed=7\r\n") + "x"), "Config", "Speed", "7"},
      {"UTF-16, a key the system added",
       Then(ByHand(Utf16Le(u"\xFEFF[Config]\r\nSpeed=3\r\n")), BySystem({{"Config", "Name",
                                                                          "Gr\xC3\xBC\xC3\x9F"
                                                                          "e"}})),
       "Config", "Name",
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
      {"a value past 255 characters", ByHand("[Config]\nName=" + longValue + "\n"), "Config",
       "Name", std::string(255, 'v'), longValue,
       "the classic read buffer held 255 characters; the system reads into the caller's buffer"},
      {"written by the system", BySystem({{"Config", "Speed", "7"}}), "Config", "Speed", "7"},
      {"written by the system among others",
       BySystem({{"Other", "Speed", "1"}, {"Config", "Pace", "2"}, {"Config", "Speed", "7"}}),
       "Config", "Speed", "7"},
      {"written by the system with blanks and quotes", BySystem({{"Config", "Name", " \"a b\" "}}),
       "Config", "Name", "a b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = NewFile();
    // The file has to be finished before either reader is pointed at it.
    c.make(path);
    const platform::TIniFile file(Utf8(path));
    EXPECT_EQ(file.ReadString(c.section, c.key, kDefault), c.trelvo);
    // Without an answer of its own the system must match Trelvo's. For the section without its "]"
    // the two differ: "7" is expected above and "(default)" here, and the row's reason is printed
    // if that fails.
    EXPECT_EQ(SystemReadString(path, c.section, c.key, kDefault), c.system.value_or(c.trelvo))
        << c.why;
  }
}

// The default is -99, a number no row's text spells, so falling back to it cannot be confused with
// the 0 the system gives for "fast".
TEST_F(SystemProfileTest, IntegersReadTheSameThroughBoth) {
  const struct {
    // Null leaves the whole line out, while "" writes "Speed=" with nothing after it. Both must
    // read as the default.
    const char* value;  // null: no such key
    int trelvo;
    std::optional<int> system = std::nullopt;
    const char* why = "";
  } cases[] = {
      {nullptr, -99},
      {"7", 7},
      {" 7 ", 7},
      {"\"7\"", 7},
      {"-3", -3},
      {"+5", 5},
      {"2147483647", 2147483647},
      {"", -99},
      {"0x1A", 26},
      {"010", 10},
      {"$1A", 26, 0,
       "Trelvo reads the run-time library's \"$\" for hexadecimal; the system does not"},
      {"12abc", -99, 12,
       "a value that is not a number as a whole is not taken for one; the system stops at the "
       "first letter"},
      {"fast", -99, 0,
       "the system reads no digits as 0, a speed out of range; the default is the "
       "answer the settings give for anything unreadable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(no key)");
    const fs::path path = NewFile();
    // The value goes in as it stands, blanks and quotes included, so " 7 " becomes the line
    // "Speed= 7 " and the readers do the trimming.
    WriteBytes(path, c.value ? std::string("[Config]\nSpeed=") + c.value + "\n" : "[Config]\n");
    EXPECT_EQ(platform::TIniFile(Utf8(path)).ReadInteger("Config", "Speed", -99), c.trelvo);
    EXPECT_EQ(SystemReadInteger(path, "Config", "Speed", -99), c.system.value_or(c.trelvo))
        << c.why;
  }
}

// Checks two things at once: the key set has its new value, and every other listed key still reads
// as it did before the write. What the system read from the untouched copy is the measure for
// those others.
TEST_F(SystemProfileTest, WhatTrelvoWritesReadsBackThroughTheSystem) {
  // Every key of each file, read through the system before and after Trelvo sets one.
  const std::vector<Entry> keys = {
      {"Config", "Speed", ""}, {"Config", "Pace", ""}, {"Other", "Speed", ""}, {"New", "Key", ""}};
  const struct {
    const char* name;
    MakeFile make;
    // Its section and key must be one of the pairs in the list above, or the new value would go
    // unchecked.
    Entry write;
  } cases[] = {
      {"a new file", [](const fs::path&) {}, {"Config", "Speed", "7"}},
      {"a file the system wrote",
       BySystem({{"Other", "Speed", "1"}, {"Config", "Speed", "3"}}),
       {"Config", "Speed", "7"}},
      {"a new key in a section",
       BySystem({{"Config", "Pace", "2"}, {"Other", "Speed", "1"}}),
       {"Config", "Speed", "7"}},
      {"a new section", BySystem({{"Config", "Speed", "3"}}), {"New", "Key", "x y"}},
      {"a quoted value",
       ByHand("[Config]\r\nSpeed = \"3\" \r\nPace=2\r\n"),
       {"Config", "Speed", "7"}},
      {"LF only", ByHand("[Other]\nSpeed=1\n[Config]\nSpeed=3\n"), {"Config", "Speed", "7"}},
      {"UTF-16",
       ByHand(Utf16Le(u"\xFEFF[Config]\r\nSpeed=3\r\n[Other]\r\nSpeed=\u00FC\r\n")),
       {"Config", "Speed", "7"}},
      {"UTF-16, a new key beyond ASCII",
       ByHand(Utf16Le(u"\xFEFF[Config]\r\nSpeed=3\r\n")),
       {"New", "Key",
        "Gr\xC3\xBC\xC3\x9F"
        "e"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Read before on a copy, so that the file Trelvo writes was never in the system's cache.
    const fs::path before = NewFile();
    const fs::path written = NewFile();
    c.make(before);
    // The maker of "a new file" creates nothing, and copy_file would throw on a missing source. In
    // that row Trelvo starts from a path with no file, and the system reads the default for every
    // key before the write.
    if (fs::exists(before)) fs::copy_file(before, written);
    platform::TIniFile file(Utf8(written));
    // The system reads this path while the object is still alive, so the setting has to be in the
    // file once WriteString returns, not only when the object goes.
    file.WriteString(c.write.section, c.write.key, c.write.value);
    for (const Entry& key : keys) {
      SCOPED_TRACE(key.section + "." + key.key);
      // Compares exactly, letter case included, so a row must spell its names as the list does.
      const bool changed = key.section == c.write.section && key.key == c.write.key;
      // With Speed=7 written into a file that holds Pace=2 and Other's Speed=1, the four expected
      // answers are "7", "2", "1" and "(default)".
      const std::string expected =
          changed ? c.write.value : SystemReadString(before, key.section, key.key, kDefault);
      EXPECT_EQ(SystemReadString(written, key.section, key.key, kDefault), expected);
      // The same object that wrote is asked again, so its own view must include the new value and
      // agree with what the system finds in the file.
      EXPECT_EQ(file.ReadString(key.section, key.key, kDefault), expected);
    }
  }
}

}  // namespace
