#include "platform/files/file_reader.h"

namespace platform {

WholeFile ReadWholeFile(const std::string&) {
  return {WholeFile::State::Unusable, {}};
}

}  // namespace platform
