#pragma once

#include <cstdint>
#include <string_view>

namespace app {

// The identity the executable carries for tools that read it without running it (readelf -n):
// ELF notes in their own section, under one owner, one note per item. A string is stored as its
// bytes without a terminating NUL (the note's size gives its length); the icon as a PNG file,
// which any image tool opens as it stands. A Windows image carries the same notes in a section
// of its own too (objdump -s -j .note); a PE section's name holds at most eight characters.
#ifdef _WIN32
#define TRELVO_NOTE_SECTION ".note"
#else
#define TRELVO_NOTE_SECTION ".note.trelvo"
#endif
inline constexpr std::string_view kNoteSection = TRELVO_NOTE_SECTION;
inline constexpr std::string_view kNoteOwner = "Trelvo";
inline constexpr std::uint32_t kNoteModuleName = 0x10;
inline constexpr std::uint32_t kNoteModuleDescription = 0x11;
inline constexpr std::uint32_t kNoteIcon = 0x12;

}  // namespace app
