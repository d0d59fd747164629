#include "platform/runtime/runtime.h"

namespace platform {

namespace {
std::vector<std::string> commandLine;
std::uint32_t (*timeOfDayMs)() = nullptr;
}  // namespace

void SetCommandLine(std::vector<std::string> args) {
  commandLine = std::move(args);
}

int ParamCount() {
  return commandLine.empty() ? 0 : static_cast<int>(commandLine.size()) - 1;
}

std::string ParamStr(int index) {
  if (index < 0 || index >= static_cast<int>(commandLine.size())) return {};
  return commandLine[index];
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

void SetTimeOfDaySource(std::uint32_t (*source)()) {
  timeOfDayMs = source;
}

RandomSource& SystemRandom() {
  static TimeSeededRandom random([] { return timeOfDayMs ? timeOfDayMs() : 0u; });
  return random;
}

}  // namespace platform
