#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/random.h"

namespace platform {

// The command line as the run-time library reports it: ParamStr(0) is the program itself.
void SetCommandLine(std::vector<std::string> args);
int ParamCount();
std::string ParamStr(int index);  // empty when out of range

// Upper-cases 'a' to 'z' only; every other byte stays as it is.
std::string UpperCase(std::string_view text);

// Where the run-time library's generator reads the time of day, in milliseconds since local
// midnight: the application object sets it, as the run-time helpers sit below it. Unset, 0.
void SetTimeOfDaySource(std::uint32_t (*source)());
// The run-time library's generator, seeded from that time of day.
RandomSource& SystemRandom();
inline void Randomize() {
  SystemRandom().Randomize();
}
inline int Random(int n) {
  return SystemRandom().Random(n);
}

}  // namespace platform
