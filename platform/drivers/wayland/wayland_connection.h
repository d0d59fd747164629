#pragma once

#include "platform/drivers/wayland/wayland_protocols.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/drivers/wayland/wayland_output.h"

namespace platform::wayland {

// The connection to the compositor and the globals the driver uses; the outputs as they come
// and go. Only the driver's pump dispatches events after Open.
class Connection {
 public:
  // Connects to the compositor WAYLAND_DISPLAY names and learns its globals and outputs;
  // nullptr and a one-line reason when there is none or it lacks what a window needs.
  static std::unique_ptr<Connection> Open(std::string& error);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  wl_display* Display() const { return display_; }
  wl_compositor* Compositor() const { return compositor_; }
  wl_shm* Shm() const { return shm_; }
  zwlr_layer_shell_v1* LayerShell() const { return layerShell_; }
  xdg_wm_base* WmBase() const { return wmBase_; }
  // Each may be missing: a buffer of a size of its own for a surface (the viewporter), and the
  // scale the compositor prefers for a surface, which may be a fraction.
  wp_viewporter* Viewporter() const { return viewporter_; }
  wp_fractional_scale_manager_v1* FractionalScale() const { return fractionalScale_; }
  wl_subcompositor* Subcompositor() const { return subcompositor_; }
  // The tablet protocol, where offered: pens and their tablets.
  zwp_tablet_manager_v2* TabletManager() const { return tabletManager_; }
  // Server-side decorations of toplevels, where the compositor draws title bars (sway, KWin).
  zxdg_decoration_manager_v1* DecorationManager() const { return decorationManager_; }
  wl_seat* Seat() const { return seat_; }
  const std::vector<std::unique_ptr<Output>>& Outputs() const { return outputs_; }
  const Output* FindOutput(const wl_output* output) const;

  // The program's screen coordinates put each output in its own pixels (PlaceOutputs in
  // wayland_scale.h): an output's place in them, as last placed. Scale is the sharpest output's
  // scale in 120ths, what a window of the program's own size is best drawn at.
  int Scale() const;
  TRect Placed(const Output& output) const { return output.placed; }
  // Places the outputs again after their news; nothing changes where nothing did.
  void PlaceOutputs();
  // The compositor told a surface on `output` the scale it prefers there, in 120ths.
  void PreferScale(const Output& output, int scale);
  // The bounding box of every output, and the first output, in those coordinates; empty while
  // there is none.
  TRect ScreenRect() const;
  TRect PrimaryMonitorRect() const;
  // The bounding box of every output in the compositor's own logical units.
  TRect LogicalScreen() const;

  // Called with an output before it goes, so that the surfaces on it go first.
  std::function<void(const Output&)> onOutputGone;
  // What the seat has (WL_SEAT_CAPABILITY_*), as it last said, and who hears each change. The
  // seat says it first in the round trips of Open, before anyone else could listen: an event
  // that finds no listener is lost, and a keyboard or pointer there from the start would never
  // be taken.
  std::uint32_t SeatCapabilities() const { return seatCapabilities_; }
  std::function<void(std::uint32_t)> onSeatCapabilities;

  bool Lost() const { return lost_; }
  void MarkLost() { lost_ = true; }

 private:
  Connection() = default;
  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void GlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
  static void SeatCapabilitiesEvent(void* data, wl_seat* seat, std::uint32_t capabilities);
  void AddOutput(std::uint32_t name, std::uint32_t version);
  void DescribeOutput(Output& output);
  static void XdgOutputs(Connection& connection);

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  zwlr_layer_shell_v1* layerShell_ = nullptr;
  xdg_wm_base* wmBase_ = nullptr;
  wl_subcompositor* subcompositor_ = nullptr;
  zxdg_output_manager_v1* outputManager_ = nullptr;
  zxdg_decoration_manager_v1* decorationManager_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  wp_fractional_scale_manager_v1* fractionalScale_ = nullptr;
  zwp_tablet_manager_v2* tabletManager_ = nullptr;
  wl_seat* seat_ = nullptr;
  std::uint32_t seatName_ = 0;
  std::uint32_t seatCapabilities_ = 0;
  std::vector<std::unique_ptr<Output>> outputs_;
  bool lost_ = false;
};

}  // namespace platform::wayland
