#include "platform/drivers/default_driver.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "platform/system/environment.h"

#if TRELVO_DRIVER_WAYLAND
#include "platform/drivers/wayland/wayland_driver.h"
#endif
#if TRELVO_DRIVER_X11
#include "platform/drivers/x11/x11_driver.h"
#endif

namespace platform {

namespace {

// One way to the screen the build has.
struct Way {
  std::string_view variable;  // what names its display in the environment
  std::string (*display)();
  // `another`: a way after this one would serve the run, should this one refuse it.
  std::unique_ptr<Driver> (*open)(bool another, std::string& error);
  // Its place among the ways for each use (Saver, Settings, HostWindow): 1 first, 0 never.
  std::array<int, 3> place;
};

#if TRELVO_DRIVER_WAYLAND
// The saver needs the layer shell to lie over every client, which is worth insisting on only
// where there is another way to the screen.
std::unique_ptr<Driver> OpenWayland(bool another, std::string& error) {
  return OpenWaylandDriver(error, /*needLayerShell=*/another);
}
#endif
#if TRELVO_DRIVER_X11
std::unique_ptr<Driver> OpenX11(bool, std::string& error) {
  return OpenX11Driver(error);
}
#endif

// The saver lies over every client through the layer shell; the dialog's windows are ordinary
// ones, which XWayland gives with everything X has; only X lends a host's window.
constexpr Way kWays[] = {
#if TRELVO_DRIVER_WAYLAND
    {"WAYLAND_DISPLAY", WaylandDisplayName, OpenWayland, {1, 2, 0}},
#endif
#if TRELVO_DRIVER_X11
    {"DISPLAY", DisplayName, OpenX11, {2, 1, 1}},
#endif
};

std::string NoneSet(std::size_t use) {
  std::vector<std::string_view> names;
  for (const Way& way : kWays)
    if (way.place[use] > 0) names.push_back(way.variable);
  std::string text = "no display driver is available: ";
  if (names.size() == 1) return text.append(names[0]).append(" is not set");
  for (std::size_t i = 0; i < names.size(); ++i)
    text.append(i == 0 ? "neither " : " nor ").append(names[i]);
  return text.append(" is set");
}

}  // namespace

std::unique_ptr<Driver> OpenDefaultDriver(DriverUse use, std::string& error) {
  const auto index = static_cast<std::size_t>(use);
  std::vector<const Way*> offered;
  for (const Way& way : kWays)
    if (way.place[index] > 0 && !way.display().empty()) offered.push_back(&way);
  std::ranges::sort(offered, {}, [&](const Way* way) { return way->place[index]; });
  for (std::size_t i = 0; i < offered.size(); ++i) {
    error.clear();
    if (std::unique_ptr<Driver> driver = offered[i]->open(i + 1 < offered.size(), error))
      return driver;
  }
  if (offered.empty()) error = NoneSet(index);
  return nullptr;
}

}  // namespace platform
