#include "settings/settings_file.h"

#include "platform/files/ini_file.h"

namespace Cfg {

namespace {
constexpr const char* kFileName = "Morvalen.INI";
constexpr const char* kSection = "Config";
constexpr const char* kSpeedKey = "Speed";
constexpr std::int32_t kDefaultSpeed = 10;
}  // namespace

// A profile file object for one load or one save only, released on every path with its scope.
std::int32_t LoadSpeed() {
  const platform::TIniFile file(kFileName);
  return file.ReadInteger(kSection, kSpeedKey, kDefaultSpeed);
}

void SaveSpeed(std::int32_t value) {
  platform::TIniFile file(kFileName);
  file.WriteInteger(kSection, kSpeedKey, value);
}

}  // namespace Cfg
