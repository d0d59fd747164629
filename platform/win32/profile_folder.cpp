#include "platform/files/profile_location.h"

namespace platform {

std::string ProfileFolder() {
  return {};
}

}  // namespace platform
