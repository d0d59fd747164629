#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/driver.h"
#include "platform/drivers/wayland/wayland_caption.h"
#include "platform/drivers/wayland/wayland_connection.h"
#include "platform/drivers/wayland/wayland_surface.h"
#include "platform/graphics/text_service.h"

namespace platform::wayland {

// One form's window. An exclusive one is a layer surface on every output, each showing the
// part of the one pixel buffer that its output takes in the layout (the form's client area is
// the layout's bounding box); where there is no layer shell, a fullscreen toplevel per output.
// Any other is one xdg toplevel of the form's size, which would stay below the overlay layer;
// so a window that lies over an exclusive one (its style's `over`: a message box over the
// saver) is instead a subsurface of the exclusive window's surface on the output that holds its
// centre, above it, with buffers of its own: it comes up above the saver, as on X11 and
// Windows. (A layer surface
// of its own would not do: the layer shell orders nothing within a layer, sway 1.7 puts the
// newer surface below, and one hidden there would take the keys the saver ends on.) The
// keyboard stays with the layer surface; the driver hands its keys to the window over it. It
// has surfaces only while shown. A toplevel has a title bar and a close box: the compositor's
// where it offers server-side decorations, else a caption of its own (wayland_caption.h).
class NativeWindow {
 public:
  NativeWindow(Connection& connection, const WindowStyle& style, PixelBuffer& pixels,
               TextService& text);
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  WindowId Id() const { return id_; }
  bool Exclusive() const { return style_.exclusive; }
  // The program's window this one lies over, as its style says (0: none).
  WindowId LiesOver() const { return style_.over; }
  bool Visible() const { return visible_; }
  const TRect& Bounds() const { return style_.bounds; }

  // Where a window shown over an exclusive one goes: one of that window's surfaces, whose
  // corner lies at `origin` on the screen, `scale` screen pixels to a unit of it; stacked right
  // above `above` (the parent, or the window over it shown before).
  struct Over {
    WindowId window = 0;
    wl_surface* parent = nullptr;
    TPoint origin;
    double scale = 1;
    wl_surface* above = nullptr;
  };

  // An exclusive window makes its surfaces at once; any other gets its own from ShowAs.
  void SetVisible(bool visible);
  // Which shown window came up after which, a count over every window: the order of windows
  // over the same one, and which of them takes the keys.
  std::uint64_t ShowOrder() const { return showOrder_; }
  // A shown window other than an exclusive one becomes a subsurface over `over`, or a toplevel
  // with nullptr, unless it is that already (then it only moves with its bounds).
  void ShowAs(const Over* over);
  // The exclusive window it is shown over; 0 when it is a toplevel.
  WindowId OverWindow() const { return surfaces_.empty() ? 0 : over_.window; }
  // An exclusive window's surface that holds `point` of the screen (or its first), as the place
  // for a window over it; false while it has none.
  bool SurfaceFor(TPoint point, Over& over) const;
  // Its one surface, for a window stacked above it; nullptr while it has none.
  wl_surface* TopSurface() const;
  // A surface is going: a subsurface of it goes too, to be made again on another.
  void ParentGone(const wl_surface* parent);
  void SetBounds(const TRect& bounds);
  void SetCaption(std::string_view caption);
  void Present(const DirtyRegion& dirty);
  // Commits what each surface may, after the compositor's news.
  void Flush();
  // Adds the frames its surfaces were shown in, and whether each of them waits for one.
  void CountFrames(std::uint64_t& shown, bool& waiting, bool& any) const;
  // The frame callbacks read at `readAt`, and when the next of its surfaces' is due (kForever:
  // none awaited, or not known when).
  void TakeFrames(Micros readAt);
  Micros FrameDue() const;

  // The outputs changed: a surface for each new one, none for one gone or closed, each placed
  // in the pixels again.
  void FollowOutputs();
  void OutputGone(const Output& output);

  // Whether `surface` is one of ours, where its top-left corner is on the screen (`placed`
  // false: only where the form put it, the compositor's own place for it unknown) and how many
  // screen pixels a unit of its coordinates is.
  bool Owns(const wl_surface* surface, TPoint& screenOrigin, double& scale, bool& placed) const;
  // Shown with the keyboard to itself (a layer surface's exclusive keyboard) and not yet given
  // it: the compositor moves the keyboard to it once it shows a picture, so the keyboard that
  // leaves another window meanwhile is coming here, not going to another client.
  bool AwaitingKeyboard() const { return awaitingKeyboard_; }
  void GotKeyboard() { awaitingKeyboard_ = false; }
  // Whether the compositor asked a surface of it to close, or its caption's close box was
  // clicked, since the last look.
  bool TakeCloseRequest();
  // Whether `surface` is its own caption; what a press (`press`) or release of the left button
  // at (x, y) there does, `serial` the press's; a release at (-1, -1) as the pointer leaves it.
  bool OwnsCaption(const wl_surface* surface) const {
    return caption_ && caption_->Get() == surface;
  }
  void CaptionButton(double x, double y, bool press, std::uint32_t serial);

  // Told of each surface before it goes, so that nothing keeps it as the pointer's or the
  // keyboard's.
  std::function<void(const wl_surface*)> surfaceGone;

 private:
  template <typename Predicate>
  void Drop(Predicate predicate);
  void Place();
  void MoveOver();
  Surface::Role ExclusiveRole() const;
  // The window's pixels held only where the outputs show them, the window's corner at `corner`
  // on the screen; every pixel for a window that is not exclusive.
  void HoldShownPixels(TPoint corner);

  Connection& connection_;
  WindowStyle style_;
  PixelBuffer& pixels_;
  std::vector<TRect> shownParts_;  // HoldShownPixels's list, kept for its room
  WindowId id_;
  bool visible_ = false;
  std::uint64_t showOrder_ = 0;
  Over over_;          // its place while it is a subsurface; its window 0 while a toplevel
  int overWidth_ = 0;  // the size its subsurface was made with, and its place on the parent
  int overHeight_ = 0;
  std::optional<TPoint> overPosition_;
  bool awaitingKeyboard_ = false;
  bool closeClicked_ = false;
  TextService& text_;
  std::vector<std::unique_ptr<Surface>> surfaces_;
  // A toplevel's caption, over the surface it was made for; goes before that surface.
  std::unique_ptr<Caption> caption_;
  const wl_surface* captionParent_ = nullptr;
};

}  // namespace platform::wayland
