#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace app {

// Reading back the identity notes the executable carries (app/identity_note.h).

// The descriptions of kNoteOwner's notes in a run of ELF notes, by type, each note's name and
// description padded to `alignment` bytes. Reading stops at the first note that does not fit.
std::map<std::uint32_t, std::string> ReadIdentityNotes(std::span<const unsigned char> notes,
                                                       std::size_t alignment = 4);

// Those of the running executable, from the note segments the loader mapped: the bytes
// `readelf -n` shows in hexadecimal. Empty when it carries none.
std::map<std::uint32_t, std::string> RunningExecutableIdentity();

// What --identity prints, one line each: the module name, the module description and the icon
// (its format, size in pixels and in bytes). Nothing when a note is missing.
std::optional<std::string> IdentityText(const std::map<std::uint32_t, std::string>& notes);

}  // namespace app
