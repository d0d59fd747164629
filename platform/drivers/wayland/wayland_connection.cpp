#include "platform/drivers/wayland/wayland_connection.h"

#include <algorithm>
#include <cstring>

#include "platform/drivers/wayland/wayland_library.h"
#include "platform/drivers/wayland/wayland_scale.h"
#include "platform/system/environment.h"

namespace platform::wayland {

namespace {

// The versions of the globals the driver is written for; a compositor may offer newer ones.
constexpr std::uint32_t kCompositorVersion = 4;
constexpr std::uint32_t kOutputVersion = 3;
constexpr std::uint32_t kSeatVersion = 5;
constexpr std::uint32_t kLayerShellVersion = 3;
constexpr std::uint32_t kXdgOutputVersion = 3;

template <typename T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface,
        std::uint32_t offered, std::uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

Output& OutputOf(void* data) {
  return *static_cast<Output*>(data);
}

// What an output's own events tell; xdg-output's logical figures win where it is offered.
struct OutputEvents {
  static void Geometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t,
                       std::int32_t, std::int32_t, const char*, const char*, std::int32_t) {
    Output& output = OutputOf(data);
    if (output.xdgOutput) return;
    int width = output.bounds.Width();
    int height = output.bounds.Height();
    output.bounds = TRect{x, y, x + width, y + height};
  }
  static void Mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                   std::int32_t height, std::int32_t) {
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    Output& output = OutputOf(data);
    output.modeWidth = width;
    output.modeHeight = height;
  }
  static void Done(void* data, wl_output*) {
    Output& output = OutputOf(data);
    if (output.xdgOutput) {
      output.bounds =
          LogicalBounds(output.reported, output.modeWidth, output.modeHeight, output.scale);
    } else {
      int scale = std::max(output.scale, 1);
      output.bounds.right = output.bounds.left + output.modeWidth / scale;
      output.bounds.bottom = output.bounds.top + output.modeHeight / scale;
    }
    output.ready = true;
  }
  static void Scale(void* data, wl_output*, std::int32_t factor) { OutputOf(data).scale = factor; }
  static void Name(void*, wl_output*, const char*) {}
  static void Description(void*, wl_output*, const char*) {}
};

constexpr wl_output_listener kOutputListener{
    .geometry = OutputEvents::Geometry,
    .mode = OutputEvents::Mode,
    .done = OutputEvents::Done,
    .scale = OutputEvents::Scale,
    .name = OutputEvents::Name,
    .description = OutputEvents::Description,
};

struct XdgOutputEvents {
  static void Position(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
    Output& output = OutputOf(data);
    output.reported = TRect{x, y, x + output.reported.Width(), y + output.reported.Height()};
  }
  static void Size(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
    Output& output = OutputOf(data);
    output.reported.right = output.reported.left + width;
    output.reported.bottom = output.reported.top + height;
  }
  // Before version 3 this ends a description; since, wl_output.done does.
  static void Done(void* data, zxdg_output_v1* xdgOutput) {
    if (zxdg_output_v1_get_version(xdgOutput) >= 3) return;
    Output& output = OutputOf(data);
    output.bounds =
        LogicalBounds(output.reported, output.modeWidth, output.modeHeight, output.scale);
    output.ready = true;
  }
  static void Name(void*, zxdg_output_v1*, const char*) {}
  static void Description(void*, zxdg_output_v1*, const char*) {}
};

constexpr zxdg_output_v1_listener kXdgOutputListener{
    .logical_position = XdgOutputEvents::Position,
    .logical_size = XdgOutputEvents::Size,
    .done = XdgOutputEvents::Done,
    .name = XdgOutputEvents::Name,
    .description = XdgOutputEvents::Description,
};

void SeatName(void*, wl_seat*, const char*) {}

void Ping(void*, xdg_wm_base* base, std::uint32_t serial) {
  xdg_wm_base_pong(base, serial);
}
constexpr xdg_wm_base_listener kWmBaseListener{.ping = Ping};

}  // namespace

std::unique_ptr<Connection> Connection::Open(std::string& error) {
  wl_display* display = LoadLibraries() ? wl_display_connect(nullptr) : nullptr;
  if (!display) {
    // A library that cannot be had fails the connection before the compositor is asked.
    error = LibraryProblem();
    if (error.empty())
      error = "cannot connect to the Wayland compositor \"" + WaylandDisplayName() + "\"";
    return nullptr;
  }
  std::unique_ptr<Connection> connection(new Connection);
  connection->display_ = display;
  connection->registry_ = wl_display_get_registry(display);
  // Here, where the connection's own handlers can be named.
  static const wl_registry_listener listener{.global = Global, .global_remove = GlobalRemove};
  wl_registry_add_listener(connection->registry_, &listener, connection.get());
  // The globals, then what the outputs say of themselves.
  if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0) {
    error = "the Wayland compositor closed the connection";
    return nullptr;
  }
  if (!connection->compositor_ || !connection->shm_) {
    error = "the Wayland compositor offers no surfaces in shared memory";
    return nullptr;
  }
  if (!connection->layerShell_ && !connection->wmBase_) {
    error = "the Wayland compositor offers neither layer surfaces nor xdg toplevels";
    return nullptr;
  }
  connection->PlaceOutputs();
  return connection;
}

Connection::~Connection() {
  for (const auto& output : outputs_) {
    if (output->xdgOutput) zxdg_output_v1_destroy(output->xdgOutput);
    wl_output_destroy(output->output);
  }
  if (seat_) wl_seat_destroy(seat_);
  if (tabletManager_) zwp_tablet_manager_v2_destroy(tabletManager_);
  if (outputManager_) zxdg_output_manager_v1_destroy(outputManager_);
  if (decorationManager_) zxdg_decoration_manager_v1_destroy(decorationManager_);
  if (fractionalScale_) wp_fractional_scale_manager_v1_destroy(fractionalScale_);
  if (viewporter_) wp_viewporter_destroy(viewporter_);
  if (wmBase_) xdg_wm_base_destroy(wmBase_);
  if (subcompositor_) wl_subcompositor_destroy(subcompositor_);
  if (layerShell_) zwlr_layer_shell_v1_destroy(layerShell_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  if (registry_) wl_registry_destroy(registry_);
  // Whatever the compositor has not read yet goes with the connection.
  wl_display_flush(display_);
  wl_display_disconnect(display_);
}

void Connection::Global(void* data, wl_registry* registry, std::uint32_t name,
                        const char* interface, std::uint32_t version) {
  Connection& self = *static_cast<Connection*>(data);
  auto is = [&](const wl_interface& known) { return std::strcmp(interface, known.name) == 0; };
  if (is(wl_compositor_interface)) {
    self.compositor_ =
        Bind<wl_compositor>(registry, name, wl_compositor_interface, version, kCompositorVersion);
  } else if (is(wl_shm_interface)) {
    self.shm_ = Bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
  } else if (is(zwlr_layer_shell_v1_interface)) {
    self.layerShell_ = Bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface,
                                                 version, kLayerShellVersion);
  } else if (is(xdg_wm_base_interface)) {
    self.wmBase_ = Bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, 1);
    xdg_wm_base_add_listener(self.wmBase_, &kWmBaseListener, nullptr);
  } else if (is(wl_subcompositor_interface)) {
    self.subcompositor_ =
        Bind<wl_subcompositor>(registry, name, wl_subcompositor_interface, version, 1);
  } else if (is(zxdg_output_manager_v1_interface)) {
    self.outputManager_ = Bind<zxdg_output_manager_v1>(
        registry, name, zxdg_output_manager_v1_interface, version, kXdgOutputVersion);
    XdgOutputs(self);
  } else if (is(zxdg_decoration_manager_v1_interface)) {
    self.decorationManager_ = Bind<zxdg_decoration_manager_v1>(
        registry, name, zxdg_decoration_manager_v1_interface, version, 1);
  } else if (is(wp_viewporter_interface)) {
    self.viewporter_ = Bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1);
  } else if (is(wp_fractional_scale_manager_v1_interface)) {
    self.fractionalScale_ = Bind<wp_fractional_scale_manager_v1>(
        registry, name, wp_fractional_scale_manager_v1_interface, version, 1);
  } else if (is(zwp_tablet_manager_v2_interface)) {
    self.tabletManager_ =
        Bind<zwp_tablet_manager_v2>(registry, name, zwp_tablet_manager_v2_interface, version, 1);
  } else if (is(wl_seat_interface) && !self.seat_) {
    // The first seat: a desktop with more than one is rare, and the saver needs only one.
    self.seat_ = Bind<wl_seat>(registry, name, wl_seat_interface, version, kSeatVersion);
    self.seatName_ = name;
    static const wl_seat_listener listener{.capabilities = SeatCapabilitiesEvent, .name = SeatName};
    wl_seat_add_listener(self.seat_, &listener, &self);
  } else if (is(wl_output_interface)) {
    self.AddOutput(name, version);
  }
}

void Connection::SeatCapabilitiesEvent(void* data, wl_seat*, std::uint32_t capabilities) {
  Connection& self = *static_cast<Connection*>(data);
  self.seatCapabilities_ = capabilities;
  if (self.onSeatCapabilities) self.onSeatCapabilities(capabilities);
}

void Connection::GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
  Connection& self = *static_cast<Connection*>(data);
  auto it = std::ranges::find_if(self.outputs_, [&](const auto& o) { return o->name == name; });
  if (it == self.outputs_.end()) return;
  if (self.onOutputGone) self.onOutputGone(**it);
  if ((*it)->xdgOutput) zxdg_output_v1_destroy((*it)->xdgOutput);
  if (wl_output_get_version((*it)->output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
    wl_output_release((*it)->output);
  else
    wl_output_destroy((*it)->output);
  self.outputs_.erase(it);
  self.PlaceOutputs();
}

void Connection::AddOutput(std::uint32_t name, std::uint32_t version) {
  auto output = std::make_unique<Output>();
  output->name = name;
  output->output = Bind<wl_output>(registry_, name, wl_output_interface, version, kOutputVersion);
  wl_output_add_listener(output->output, &kOutputListener, output.get());
  outputs_.push_back(std::move(output));
  DescribeOutput(*outputs_.back());
}

void Connection::DescribeOutput(Output& output) {
  if (!outputManager_ || output.xdgOutput) return;
  output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(outputManager_, output.output);
  zxdg_output_v1_add_listener(output.xdgOutput, &kXdgOutputListener, &output);
}

// The manager may be announced after outputs it then describes.
void Connection::XdgOutputs(Connection& connection) {
  for (const auto& output : connection.outputs_)
    connection.DescribeOutput(*output);
}

const Output* Connection::FindOutput(const wl_output* output) const {
  auto it = std::ranges::find_if(outputs_, [&](const auto& o) { return o->output == output; });
  return it == outputs_.end() ? nullptr : it->get();
}

int Connection::Scale() const {
  return LayoutScale(outputs_, viewporter_ != nullptr);
}

void Connection::PlaceOutputs() {
  wayland::PlaceOutputs(outputs_, viewporter_ != nullptr);
}

void Connection::PreferScale(const Output& output, int scale) {
  for (const auto& known : outputs_)
    if (known.get() == &output) known->preferredScale = scale;
  PlaceOutputs();
}

namespace {

template <typename Rect>
TRect BoundingBox(const std::vector<std::unique_ptr<Output>>& outputs, Rect rect) {
  TRect box;
  bool any = false;
  for (const auto& output : outputs) {
    if (!output->ready || rect(*output).IsEmpty()) continue;
    const TRect b = rect(*output);
    box = any ? TRect{std::min(box.left, b.left), std::min(box.top, b.top),
                      std::max(box.right, b.right), std::max(box.bottom, b.bottom)}
              : b;
    any = true;
  }
  return box;
}

}  // namespace

TRect Connection::ScreenRect() const {
  return BoundingBox(outputs_, [](const Output& output) { return output.placed; });
}

TRect Connection::LogicalScreen() const {
  return BoundingBox(outputs_, [](const Output& output) { return output.bounds; });
}

TRect Connection::PrimaryMonitorRect() const {
  for (const auto& output : outputs_)
    if (output->ready) return Placed(*output);
  return TRect{};
}

}  // namespace platform::wayland
