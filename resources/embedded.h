#pragma once

#include <span>

#include "platform/runtime/resources.h"

namespace trelvo::resources {

// The files of resources/, embedded at build time.
std::span<const platform::EmbeddedFile> All();

}  // namespace trelvo::resources
