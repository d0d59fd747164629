#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace platform {

// A run of notes the loader mapped with the running executable: ELF notes on Linux, the same
// notes in a section whose name starts ".note" on Windows.
struct NoteSegment {
  std::span<const unsigned char> bytes;
  std::size_t alignment = 4;  // each note's name and description are padded to this
};

// The note segments of the running executable itself, in the order it lists them; none when it
// carries none. Implemented per operating system (platform/posix/, platform/win32/).
std::vector<NoteSegment> RunningExecutableNotes();

}  // namespace platform
