#include "platform/drivers/wayland/wayland_surface.h"

#include <algorithm>
#include <cmath>

#include "platform/drivers/wayland/wayland_copy.h"

namespace platform::wayland {

namespace {

constexpr char kNamespace[] = "trelvo";

// A surface that shows an output's part of the window's pixels; the others show their whole
// window. Each shows them in the output's own pixels.
bool CoversOutput(Surface::Role role) {
  return role == Surface::Role::Layer || role == Surface::Role::Fullscreen;
}

}  // namespace

Surface::Surface(Connection& connection, Role role, const Output* output, int width, int height,
                 const std::string& title, const std::string& appId, wl_surface* parent,
                 wl_surface* above)
    : connection_(connection),
      role_(role),
      output_(output),
      wantedWidth_(width),
      wantedHeight_(height) {
  surface_ = wl_compositor_create_surface(connection.Compositor());
  wl_output* on = output ? output->output : nullptr;
  if (role == Role::Layer) {
    layer_ = zwlr_layer_shell_v1_get_layer_surface(connection.LayerShell(), surface_, on,
                                                   ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, kNamespace);
    static const zwlr_layer_surface_v1_listener listener{.configure = LayerConfigure,
                                                         .closed = LayerClosed};
    zwlr_layer_surface_v1_add_listener(layer_, &listener, this);
    // The whole output, whatever panels keep for themselves, and every key.
    zwlr_layer_surface_v1_set_anchor(
        layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, 1);  // exclusive
    zwlr_layer_surface_v1_set_size(layer_, 0, 0);
  } else if (role == Role::Subsurface) {
    subsurface_ = wl_subcompositor_get_subsurface(connection.Subcompositor(), surface_, parent);
    parent_ = parent;
    wl_subsurface_place_above(subsurface_, above ? above : parent);
    // It presents on its own, not with the parent's next picture, which may never come.
    wl_subsurface_set_desync(subsurface_);
    // Nobody configures it: its size is its own.
    Configured(width, height);
  } else {
    xdgSurface_ = xdg_wm_base_get_xdg_surface(connection.WmBase(), surface_);
    static const xdg_surface_listener surfaceListener{.configure = XdgConfigure};
    xdg_surface_add_listener(xdgSurface_, &surfaceListener, this);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    static const xdg_toplevel_listener toplevelListener{
        .configure = ToplevelConfigure,
        .close = ToplevelClose,
        .configure_bounds = [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
        .wm_capabilities = [](void*, xdg_toplevel*, wl_array*) {},
    };
    xdg_toplevel_add_listener(toplevel_, &toplevelListener, this);
    xdg_toplevel_set_title(toplevel_, title.c_str());
    if (!appId.empty()) xdg_toplevel_set_app_id(toplevel_, appId.c_str());
    if (role == Role::Fullscreen) {
      xdg_toplevel_set_fullscreen(toplevel_, on);
      if (output) {
        wantedWidth_ = output->bounds.Width();
        wantedHeight_ = output->bounds.Height();
      }
    } else {
      // A dialog keeps its size.
      xdg_toplevel_set_min_size(toplevel_, width, height);
      xdg_toplevel_set_max_size(toplevel_, width, height);
      // With a title bar and a close box: the compositor's where it draws them.
      if (connection.DecorationManager()) {
        decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(
            connection.DecorationManager(), toplevel_);
        static const zxdg_toplevel_decoration_v1_listener listener{.configure =
                                                                       DecorationConfigure};
        zxdg_toplevel_decoration_v1_add_listener(decoration_, &listener, this);
        zxdg_toplevel_decoration_v1_set_mode(decoration_,
                                             ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
      }
    }
  }
  // It shows the window's pixels one to one, whatever the compositor's units.
  if (connection.Viewporter())
    viewport_ = wp_viewporter_get_viewport(connection.Viewporter(), surface_);
  if (CoversOutput(role) && connection.FractionalScale()) {
    fractional_ =
        wp_fractional_scale_manager_v1_get_fractional_scale(connection.FractionalScale(), surface_);
    static const wp_fractional_scale_v1_listener listener{.preferred_scale = PreferredScale};
    wp_fractional_scale_v1_add_listener(fractional_, &listener, this);
  }
  // No buffer before the first configure: it tells the size.
  wl_surface_commit(surface_);
}

Surface::~Surface() {
  if (frame_) wl_callback_destroy(frame_);
  if (fractional_) wp_fractional_scale_v1_destroy(fractional_);
  if (viewport_) wp_viewport_destroy(viewport_);
  if (layer_) zwlr_layer_surface_v1_destroy(layer_);
  if (decoration_) zxdg_toplevel_decoration_v1_destroy(decoration_);
  if (subsurface_) wl_subsurface_destroy(subsurface_);
  if (toplevel_) xdg_toplevel_destroy(toplevel_);
  if (xdgSurface_) xdg_surface_destroy(xdgSurface_);
  wl_surface_destroy(surface_);
  // The buffers go after the surface that may still show one.
}

void Surface::SetTitle(const std::string& title) {
  if (toplevel_) xdg_toplevel_set_title(toplevel_, title.c_str());
}

bool Surface::TakeCloseRequest() {
  bool requested = closeRequested_;
  closeRequested_ = false;
  return requested;
}

void Surface::SetArea(const TRect& area) {
  if (area == area_) return;
  bool moved = area.left != area_.left || area.top != area_.top;
  area_ = area;
  if (configured_) Fit();
  if (moved) DamageAll();
}

void Surface::DamageAll() {
  const TRect whole{0, 0, width_, height_};
  damage_ = DirtyRegion(whole);
  for (auto& buffer : buffers_) {
    if (!buffer) continue;
    buffer->stale = DirtyRegion(whole);
    buffer->missed = ShmBuffer::kMissedMany;
  }
}

bool Surface::CoversLayout() const {
  if (role_ != Role::Fullscreen || !configured_ || !output_) return false;
  const TRect layout = connection_.LogicalScreen();
  return logicalWidth_ == layout.Width() && logicalHeight_ == layout.Height() &&
         (logicalWidth_ != output_->bounds.Width() || logicalHeight_ != output_->bounds.Height());
}

void Surface::SetPosition(int x, int y) {
  if (!subsurface_) return;
  wl_subsurface_set_position(subsurface_, x, y);
  // The place, the stacking and the subsurface itself take effect with the parent's next
  // commit, which a parent showing a still picture would never make.
  wl_surface_commit(parent_);
}

TRect Surface::Area() const {
  return TRect{area_.left, area_.top, area_.left + width_, area_.top + height_};
}

double Surface::PixelsPerUnit() const {
  return logicalWidth_ > 0 ? static_cast<double>(width_) / logicalWidth_ : 1.0;
}

void Surface::Damage(const DirtyRegion& pixelsRegion) {
  TRect area = Area();
  for (const TRect& rect : pixelsRegion) {
    TRect hit = Intersect(rect, area);
    if (hit.IsEmpty()) continue;
    TRect local{hit.left - area.left, hit.top - area.top, hit.right - area.left,
                hit.bottom - area.top};
    damage_.Add(local);
    for (auto& buffer : buffers_)
      if (buffer) buffer->stale.Add(local);
  }
}

void Surface::Configured(int width, int height) {
  logicalWidth_ = width;
  logicalHeight_ = height;
  configured_ = true;
  Fit();
}

// A viewport shows the area at its own size in pixels; without one, the buffer scale is the
// whole number of pixels per unit that the area has.
void Surface::Fit() {
  int width = logicalWidth_;
  int height = logicalHeight_;
  scale_ = 1;
  if (!area_.IsEmpty()) {
    if (viewport_) {
      width = area_.Width();
      height = area_.Height();
    } else {
      scale_ = std::max(1, static_cast<int>(std::lround(static_cast<double>(area_.Width()) /
                                                        std::max(logicalWidth_, 1))));
      width *= scale_;
      height *= scale_;
    }
  }
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  damage_ = DirtyRegion(TRect{0, 0, width, height});
}

// The first buffer whenever the compositor has given it back; a second only while the first is
// still on the screen, as a compositor that shows the buffer itself, not a copy, keeps it until
// the next one comes.
ShmBuffer* Surface::FreeBuffer() {
  for (auto& buffer : buffers_) {
    if (buffer && buffer->Busy()) continue;
    if (!buffer || buffer->Width() != width_ || buffer->Height() != height_)
      buffer = ShmBuffer::Create(connection_.Shm(), width_, height_);
    return buffer.get();
  }
  return nullptr;  // both on the screen: the next release lets the damage through
}

void Surface::Flush(const PixelBuffer& pixels) {
  if (!configured_ || closed_ || frame_ || damage_.IsEmpty()) return;
  ShmBuffer* buffer = FreeBuffer();
  if (!buffer) return;
  // Up to date again: by what it missed commit by commit where that is known, which stays a
  // few small rectangles, else by the rectangles piled up since.
  const TRect whole{0, 0, width_, height_};
  auto copy = [&](const DirtyRegion& region) {
    for (const TRect& rect : region)
      CopyPixels(pixels, Origin(), buffer->Row(0), width_, Intersect(rect, whole));
  };
  if (buffer->missed == 1) copy(lastDamage_);
  copy(buffer->missed < ShmBuffer::kMissedMany ? damage_ : buffer->stale);
  buffer->stale.Clear();
  for (auto& other : buffers_)
    if (other && other.get() != buffer)
      other->missed = std::min(other->missed + 1, +ShmBuffer::kMissedMany);
  buffer->missed = 0;
  if (scale_ != committedScale_) {
    wl_surface_set_buffer_scale(surface_, scale_);
    committedScale_ = scale_;
  }
  if (viewport_ && (logicalWidth_ != committedWidth_ || logicalHeight_ != committedHeight_)) {
    wp_viewport_set_destination(viewport_, logicalWidth_, logicalHeight_);
    committedWidth_ = logicalWidth_;
    committedHeight_ = logicalHeight_;
  }
  // Every pixel is opaque: the compositor need draw nothing below.
  if (logicalWidth_ != opaqueWidth_ || logicalHeight_ != opaqueHeight_) {
    wl_region* opaque = wl_compositor_create_region(connection_.Compositor());
    wl_region_add(opaque, 0, 0, logicalWidth_, logicalHeight_);
    wl_surface_set_opaque_region(surface_, opaque);
    wl_region_destroy(opaque);
    opaqueWidth_ = logicalWidth_;
    opaqueHeight_ = logicalHeight_;
  }
  wl_surface_attach(surface_, buffer->Get(), 0, 0);
  for (const TRect& rect : damage_) {
    TRect hit = Intersect(rect, whole);
    if (!hit.IsEmpty())
      wl_surface_damage_buffer(surface_, hit.left, hit.top, hit.Width(), hit.Height());
  }
  buffer->Attached();
  static const wl_callback_listener listener{.done = FrameDone};
  frame_ = wl_surface_frame(surface_);
  wl_callback_add_listener(frame_, &listener, this);
  wl_surface_commit(surface_);
  shown_ = true;
  lastDamage_ = damage_;
  damage_.Clear();
}

void Surface::TakeFrame(Micros readAt) {
  if (!frameCame_) return;
  frameCame_ = false;
  pacer_.FrameCame(frameStamp_, readAt);
}

void Surface::LayerConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                             std::uint32_t width, std::uint32_t height) {
  Surface& self = *static_cast<Surface*>(data);
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  int w = static_cast<int>(width);
  int h = static_cast<int>(height);
  if ((w == 0 || h == 0) && self.output_) {
    w = self.output_->bounds.Width();
    h = self.output_->bounds.Height();
  }
  self.Configured(w, h);
}

void Surface::LayerClosed(void* data, zwlr_layer_surface_v1*) {
  static_cast<Surface*>(data)->closed_ = true;
}

void Surface::XdgConfigure(void* data, xdg_surface* xdgSurface, std::uint32_t serial) {
  Surface& self = *static_cast<Surface*>(data);
  xdg_surface_ack_configure(xdgSurface, serial);
  // 0 leaves the size to us: the output's for a fullscreen one, the window's own otherwise.
  bool fullscreen = self.role_ == Role::Fullscreen;
  int w = fullscreen && self.suggestedWidth_ > 0 ? self.suggestedWidth_ : self.wantedWidth_;
  int h = fullscreen && self.suggestedHeight_ > 0 ? self.suggestedHeight_ : self.wantedHeight_;
  self.Configured(std::max(w, 1), std::max(h, 1));
}

void Surface::ToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                                wl_array*) {
  Surface& self = *static_cast<Surface*>(data);
  self.suggestedWidth_ = width;
  self.suggestedHeight_ = height;
}

// Sent before the configure it belongs to, whose ack makes it take effect.
void Surface::DecorationConfigure(void* data, zxdg_toplevel_decoration_v1*, std::uint32_t mode) {
  static_cast<Surface*>(data)->serverSide_ = mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
}

void Surface::SetCaptionHeight(int captionHeight) {
  if (!xdgSurface_) return;
  xdg_surface_set_window_geometry(xdgSurface_, 0, -captionHeight, logicalWidth_,
                                  logicalHeight_ + captionHeight);
  DamageAll();  // committed with the next picture
}

void Surface::ToplevelClose(void* data, xdg_toplevel*) {
  static_cast<Surface*>(data)->closeRequested_ = true;
}

void Surface::FrameDone(void* data, wl_callback* callback, std::uint32_t time) {
  Surface& self = *static_cast<Surface*>(data);
  wl_callback_destroy(callback);
  self.frame_ = nullptr;
  ++self.framesShown_;
  self.frameCame_ = true;
  self.frameStamp_ = time;
}

// Before the surface shows a picture the compositor cannot know where it will be, and may tell
// a scale of 1 (KWin does) only to tell the output's once it is shown: that first word is not
// taken, and the output's mode is the guess meanwhile.
void Surface::PreferredScale(void* data, wp_fractional_scale_v1*, std::uint32_t scale) {
  Surface& self = *static_cast<Surface*>(data);
  if (self.output_ && self.shown_)
    self.connection_.PreferScale(*self.output_, static_cast<int>(scale));
}

}  // namespace platform::wayland
