#pragma once

#include "platform/drivers/wayland/wayland_protocols.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace platform::wayland {

// One of the compositor's outputs, placed in its layout: the logical position and size
// xdg-output tells, or, without it, the output's own position and its mode over its scale.
struct Output {
  std::uint32_t name = 0;  // the registry's name for the global
  wl_output* output = nullptr;
  zxdg_output_v1* xdgOutput = nullptr;
  TRect bounds;       // logical, in the layout's coordinates
  int modeWidth = 0;  // in pixels
  int modeHeight = 0;
  int scale = 1;
  bool ready = false;  // described whole at least once
};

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
  wl_subcompositor* Subcompositor() const { return subcompositor_; }
  wl_seat* Seat() const { return seat_; }
  const std::vector<std::unique_ptr<Output>>& Outputs() const { return outputs_; }
  const Output* FindOutput(const wl_output* output) const;

  // The program's screen coordinates are the layout's times the largest output scale, so that
  // the saver draws in real pixels on the sharpest output (the compositor scales its picture
  // down on the others): that factor, and an output's place in those coordinates.
  int Scale() const;
  TRect Placed(const Output& output) const;
  // The bounding box of every output, and the first output, in those coordinates; empty while
  // there is none.
  TRect ScreenRect() const;
  TRect PrimaryMonitorRect() const;

  // Called with an output before it goes, so that the surfaces on it go first.
  std::function<void(const Output&)> onOutputGone;

  bool Lost() const { return lost_; }
  void MarkLost() { lost_ = true; }

 private:
  Connection() = default;
  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void GlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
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
  wl_seat* seat_ = nullptr;
  std::uint32_t seatName_ = 0;
  std::vector<std::unique_ptr<Output>> outputs_;
  bool lost_ = false;
};

}  // namespace platform::wayland
