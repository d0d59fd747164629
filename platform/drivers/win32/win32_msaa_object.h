#pragma once

#include <cstdint>

#include "platform/core/accessible.h"

namespace platform::win32 {

class MsaaAccess;

// WM_GETOBJECT's answer for the client of `window`: a reference to an IAccessible over its
// description, as an LRESULT; 0 where oleacc is not there.
std::intptr_t ClientObjectResult(MsaaAccess& access, WindowId window, std::uintptr_t wParam);

}  // namespace platform::win32
