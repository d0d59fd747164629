#include "app/identity_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using Notes = std::map<std::uint32_t, std::string>;

// One ELF note as a linker lays it out: sizes and type, then the owner's name with its NUL and
// the description, each padded to `alignment`.
std::vector<unsigned char> Note(const std::string& owner, std::uint32_t type,
                                const std::string& description, std::size_t alignment = 4) {
  std::vector<unsigned char> bytes;
  auto word = [&](std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
      bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
  };
  auto padded = [&](const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    while (bytes.size() % alignment != 0)
      bytes.push_back(0);
  };
  word(static_cast<std::uint32_t>(owner.size() + 1));
  word(static_cast<std::uint32_t>(description.size()));
  word(type);
  padded(owner + std::string(1, '\0'));
  padded(description);
  return bytes;
}

std::vector<unsigned char> Joined(const std::vector<std::vector<unsigned char>>& notes) {
  std::vector<unsigned char> bytes;
  for (const auto& note : notes)
    bytes.insert(bytes.end(), note.begin(), note.end());
  return bytes;
}

TEST(IdentityReader, ReadsTheOwnersNotesAndStopsAtOneThatDoesNotFit) {
  const auto name = Note("Trelvo", 0x10, "TRELVO");
  const auto other = Note("GNU", 0x10, "not ours");
  const auto lookalike = Note("Trelvo2", 0x11, "not ours either");
  const auto empty = Note("Trelvo", 0x12, "");
  std::vector<unsigned char> cut = Note("Trelvo", 0x11, "SCRNSAVE Quenmar Trelvo");
  cut.resize(cut.size() - 4);
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    std::size_t alignment;
    Notes read;
  };
  const Case cases[] = {
      {"nothing", {}, 4, {}},
      {"ours among others",
       Joined({other, name, lookalike, empty}),
       4,
       {{0x10, "TRELVO"}, {0x12, ""}}},
      {"eight-byte padding",
       Joined({Note("GNU", 5, "abc", 8), Note("Trelvo", 0x11, "x", 8)}),
       8,
       {{0x11, "x"}}},
      {"a cut note at the end", Joined({name, cut}), 4, {{0x10, "TRELVO"}}},
      {"a cut header", Joined({name, {1, 0, 0}}), 4, {{0x10, "TRELVO"}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::ReadIdentityNotes(c.bytes, c.alignment), c.read) << c.what;
}

TEST(IdentityReader, TextNamesEachNoteAndTheIconsSize) {
  // A PNG's signature and the start of its header chunk: 32 x 16 pixels.
  const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) +
                          std::string("\0\0\0\x20\0\0\0\x10", 8) + "rest";
  EXPECT_EQ(app::IdentityText({{0x10, "TRELVO"}, {0x11, "SCRNSAVE Quenmar Trelvo"}, {0x12, png}}),
            "Module name: TRELVO\n"
            "Module description: SCRNSAVE Quenmar Trelvo\n"
            "Icon: PNG, 32 x 16 pixels, 28 bytes\n");
  EXPECT_EQ(app::IdentityText({{0x10, "A"}, {0x11, "B"}, {0x12, "not a picture"}}),
            "Module name: A\nModule description: B\nIcon: 13 bytes\n");
  EXPECT_EQ(app::IdentityText({{0x10, "TRELVO"}, {0x12, png}}), std::nullopt);
}

}  // namespace
