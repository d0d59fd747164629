#include "platform/drivers/x11/x11_keys.h"

#include "platform/core/messages.h"

namespace platform::x11 {

std::uint16_t MouseKeyFlags(unsigned int state) {
  std::uint16_t flags = 0;
  // The flags add up, and state bits without a counterpart here, such as Num Lock, are dropped.
  if (state & Button1Mask) flags |= mk::LButton;
  if (state & Button2Mask) flags |= mk::MButton;
  if (state & Button3Mask) flags |= mk::RButton;
  if (state & ShiftMask) flags |= mk::Shift;
  if (state & ControlMask) flags |= mk::Control;
  return flags;
}

}  // namespace platform::x11
