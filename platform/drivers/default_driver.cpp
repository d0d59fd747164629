#include "platform/drivers/default_driver.h"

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
  // How it opens for each use (Saver, Settings, HostWindow); nullptr where it never serves. The
  // ways are tried in the table's order.
  std::array<std::unique_ptr<Driver> (*)(std::string& error), 3> open;
};

#if TRELVO_DRIVER_WAYLAND
// The saver shows on layer surfaces or, without the layer shell, fullscreen toplevels; the
// dialog needs toplevels. Where the compositor has not what the use needs, X may still serve.
std::unique_ptr<Driver> OpenWaylandSaver(std::string& error) {
  return OpenWaylandDriver(error, /*needToplevels=*/false);
}
std::unique_ptr<Driver> OpenWaylandDialog(std::string& error) {
  return OpenWaylandDriver(error, /*needToplevels=*/true);
}
#endif
#if TRELVO_DRIVER_X11
std::unique_ptr<Driver> OpenX11(std::string& error) {
  return OpenX11Driver(error);
}
#endif

// On a Wayland session the program is the compositor's own client, for the saver and the dialog
// alike, whatever DISPLAY says: XWayland gives its windows other focus rules (mutter gives an
// X window over the screen no keys) and scales them up, blurred. X serves where no compositor
// is named or it cannot be had; only X lends a host's window.
constexpr Way kWays[] = {
#if TRELVO_DRIVER_WAYLAND
    {"WAYLAND_DISPLAY", WaylandDisplayName, {OpenWaylandSaver, OpenWaylandDialog, nullptr}},
#endif
#if TRELVO_DRIVER_X11
    {"DISPLAY", DisplayName, {OpenX11, OpenX11, OpenX11}},
#endif
};

std::string NoneSet(std::size_t use) {
  std::vector<std::string_view> names;
  for (const Way& way : kWays)
    if (way.open[use]) names.push_back(way.variable);
  std::string text = "no display driver is available: ";
  if (names.size() == 1) return text.append(names[0]).append(" is not set");
  for (std::size_t i = 0; i < names.size(); ++i)
    text.append(i == 0 ? "neither " : " nor ").append(names[i]);
  return text.append(" is set");
}

}  // namespace

std::unique_ptr<Driver> OpenDefaultDriver(DriverUse use, std::string& error) {
  const auto index = static_cast<std::size_t>(use);
  bool offered = false;
  for (const Way& way : kWays) {
    if (!way.open[index] || way.display().empty()) continue;
    offered = true;
    error.clear();
    if (std::unique_ptr<Driver> driver = way.open[index](error)) return driver;
  }
  if (!offered) error = NoneSet(index);
  return nullptr;
}

}  // namespace platform
