#pragma once

#include <cstdint>

namespace Cfg {

// The stored speed: "Speed" in section "Config" of "Morvalen.INI". Load never fails: a missing
// or unreadable value gives the default, 10, and a value out of range is left for the speed
// control to clamp. Save writes the value in decimal and throws platform::Exception
// "Unable to write to Morvalen.INI" when the file cannot be written.
std::int32_t LoadSpeed();
void SaveSpeed(std::int32_t value);

}  // namespace Cfg
