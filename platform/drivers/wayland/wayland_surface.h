#pragma once

#include "platform/drivers/wayland/wayland_protocols.h"

#include <memory>
#include <string>

#include "platform/base/types.h"
#include "platform/drivers/wayland/wayland_buffer.h"
#include "platform/drivers/wayland/wayland_connection.h"
#include "platform/drivers/wayland/wayland_pacing.h"

namespace platform {
class PixelBuffer;
}

namespace platform::wayland {

// One surface of a window and the part of the window's pixels it shows, from `origin` on.
// Two buffers take turns: the one the compositor reads is never written. A change is damage
// until the surface may commit: configured, the last frame shown (its frame callback done)
// and a buffer free; it then commits once, with the damage of everything since.
class Surface {
 public:
  enum class Role {
    Layer,       // the overlay layer of one output, over every client, with the keyboard
    Fullscreen,  // an xdg toplevel made fullscreen on one output, where there is no layer shell
    Toplevel,    // an ordinary xdg toplevel of the window's own size
    Subsurface,  // of the window's own size, over another window's surface (`parent`)
  };

  // `output` is the output it covers (Layer, Fullscreen); `size` the size a toplevel or a
  // subsurface takes. A subsurface lies right above `above`: its parent or a sibling.
  Surface(Connection& connection, Role role, const Output* output, int width, int height,
          const std::string& title, const std::string& appId, wl_surface* parent = nullptr,
          wl_surface* above = nullptr);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  wl_surface* Get() const { return surface_; }
  const Output* OnOutput() const { return output_; }
  // The compositor took it away (its output went): it is to be destroyed.
  bool Closed() const { return closed_; }
  // A toplevel's title; other surfaces have none.
  void SetTitle(const std::string& title);
  // The compositor asked a toplevel to close; reading it clears it.
  bool TakeCloseRequest();
  // A toplevel, configured, that the compositor gives no title bar of its own: it needs one of
  // ours. Where the compositor offers decorations, it is asked for them first.
  bool WantsOwnCaption() const { return role_ == Role::Toplevel && configured_ && !serverSide_; }
  // The window is this surface and a caption `captionHeight` units high above it.
  void SetCaptionHeight(int captionHeight);
  xdg_toplevel* Toplevel() const { return toplevel_; }
  // A picture committed.
  bool Shown() const { return shown_; }

  // The part of the window's pixels it shows: its output's place in them, or for a toplevel or a
  // subsurface the whole window, whose size in units it was made with.
  void SetArea(const TRect& area);
  // Where its top-left corner lies in the window's pixels, and the part it shows.
  TPoint Origin() const {
    return TPoint{static_cast<std::int16_t>(area_.left), static_cast<std::int16_t>(area_.top)};
  }
  // A fullscreen toplevel the compositor configured to the size of the whole layout, not of its
  // output (a kiosk compositor, cage, does so and shows it over every output): it shows the
  // whole window.
  bool CoversLayout() const;
  // A subsurface's place on its parent, in the parent's units.
  void SetPosition(int x, int y);
  TRect Area() const;
  // Pixels per unit of the size the compositor configured.
  double PixelsPerUnit() const;

  // Rectangles of the window's pixels changed; what of them this surface shows goes on the
  // screen, and only that is copied into its buffers.
  void Damage(const DirtyRegion& pixelsRegion);
  // Commits the damage when it may.
  void Flush(const PixelBuffer& pixels);
  // Whether its last commit waits to be shown, and how many the compositor has shown so far.
  bool AwaitingFrame() const { return frame_ != nullptr; }
  std::uint64_t FramesShown() const { return framesShown_; }
  // A frame callback read at `readAt` paces the next; when that one is due while a commit waits
  // to be shown (kForever otherwise, or while the pace is not known).
  void TakeFrame(Micros readAt);
  Micros FrameDue() const { return frame_ ? pacer_.NextDue() : kForever; }

 private:
  static void LayerConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                             std::uint32_t width, std::uint32_t height);
  static void LayerClosed(void* data, zwlr_layer_surface_v1* layer);
  static void XdgConfigure(void* data, xdg_surface* xdgSurface, std::uint32_t serial);
  static void ToplevelConfigure(void* data, xdg_toplevel* toplevel, std::int32_t width,
                                std::int32_t height, wl_array* states);
  static void ToplevelClose(void* data, xdg_toplevel* toplevel);
  static void DecorationConfigure(void* data, zxdg_toplevel_decoration_v1* decoration,
                                  std::uint32_t mode);
  static void FrameDone(void* data, wl_callback* callback, std::uint32_t time);
  static void PreferredScale(void* data, wp_fractional_scale_v1* fractional, std::uint32_t scale);
  // The size the compositor configured, in its units.
  void Configured(int width, int height);
  // The buffers' size for the configured size and the area.
  void Fit();
  ShmBuffer* FreeBuffer();

  Connection& connection_;
  Role role_;
  const Output* output_;
  wl_surface* surface_ = nullptr;
  zwlr_layer_surface_v1* layer_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
  bool serverSide_ = false;          // the compositor draws its title bar
  wp_viewport* viewport_ = nullptr;  // on an output, where the compositor can size buffers
  wp_fractional_scale_v1* fractional_ = nullptr;
  wl_subsurface* subsurface_ = nullptr;
  wl_surface* parent_ = nullptr;
  wl_callback* frame_ = nullptr;  // the last commit not yet shown
  std::uint64_t framesShown_ = 0;
  FramePacer pacer_;
  bool frameCame_ = false;  // a callback came, stamped frameStamp_, since the last TakeFrame
  std::uint32_t frameStamp_ = 0;
  std::unique_ptr<ShmBuffer> buffers_[2];
  int width_ = 0;  // of the buffers, in pixels
  int height_ = 0;
  int logicalWidth_ = 0;
  int logicalHeight_ = 0;
  int scale_ = 1;  // the buffer scale, where there is no viewport
  int committedScale_ = 1;
  int committedWidth_ = 0;  // the viewport's destination, as last committed
  int committedHeight_ = 0;
  int wantedWidth_ = 0;  // a toplevel's own size, and the one its configure suggests
  int wantedHeight_ = 0;
  int suggestedWidth_ = 0;
  int suggestedHeight_ = 0;
  TRect area_;
  // Marks all of it changed: for the next commit and in every buffer.
  void DamageAll();

  int opaqueWidth_ = 0;  // the opaque region's size, as last committed
  int opaqueHeight_ = 0;
  DirtyRegion damage_;      // in surface coordinates, since the last commit
  DirtyRegion lastDamage_;  // what the last commit damaged
  bool configured_ = false;
  bool shown_ = false;  // a picture committed
  bool closed_ = false;
  bool closeRequested_ = false;
};

}  // namespace platform::wayland
