#pragma once

#include <cstddef>
#include <string>

namespace platform {

// A settings file is a few lines; anything bigger than this is not one of ours, and reading it
// whole could take any amount of memory, so it is treated as unusable (a read gives defaults and
// a save refuses to replace it).
inline constexpr std::size_t kMaxWholeFileSize = 1 << 20;

struct WholeFile {
  enum class State {
    Missing,   // no such file
    Read,      // `bytes` holds all of it
    Unusable,  // not a regular file, unreadable, or bigger than kMaxWholeFileSize
  };
  State state = State::Missing;
  std::string bytes;
};

// Reads a regular file whole. Never blocks on a FIFO or device put in the file's place.
// Implemented per operating system (platform/posix/file_reader.cpp,
// platform/win32/file_reader.cpp).
WholeFile ReadWholeFile(const std::string& path);

}  // namespace platform
