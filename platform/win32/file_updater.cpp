#include "platform/files/file_updater.h"

namespace platform {

bool UpdateFile(const std::string&, const FileUpdate&) {
  return false;
}

}  // namespace platform
