#pragma once

#include <memory>

#include "platform/graphics/text_service.h"

namespace platform::win32 {

// The driver's text: the system's fonts through GDI.
std::unique_ptr<TextService> MakeText();

}  // namespace platform::win32
