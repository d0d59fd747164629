#pragma once

#include <sys/types.h>

#include <string>

#include "platform/files/file_reader.h"

namespace platform {

// What a replacement of a file keeps of it beside its bytes.
struct FileAccess {
  mode_t mode = 0;  // the permission bits
  uid_t owner = 0;
  gid_t group = 0;
};

// ReadWholeFile, also filling `access` when the file is read.
WholeFile ReadWholeFile(const std::string& path, FileAccess& access);

}  // namespace platform
