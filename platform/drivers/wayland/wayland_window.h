#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/driver.h"
#include "platform/drivers/wayland/wayland_connection.h"
#include "platform/drivers/wayland/wayland_surface.h"

namespace platform::wayland {

// One form's window. An exclusive one is a layer surface on every output, each showing the
// part of the one pixel buffer that its output takes in the layout (the form's client area is
// the layout's bounding box); where there is no layer shell, a fullscreen toplevel per output.
// Any other is one xdg toplevel of the form's size, which stays below the overlay layer: a
// window shown while the saver is up appears as the saver goes. (A layer surface of its own
// would not do: the layer shell orders nothing within a layer, sway 1.7 puts the newer surface
// below, and one hidden there would take the keys the saver ends on.) It has surfaces only
// while shown.
class NativeWindow {
 public:
  NativeWindow(Connection& connection, const WindowStyle& style, PixelBuffer& pixels);
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  WindowId Id() const { return id_; }
  bool Exclusive() const { return style_.exclusive; }
  bool Visible() const { return visible_; }
  const TRect& Bounds() const { return style_.bounds; }

  void SetVisible(bool visible);
  void SetBounds(const TRect& bounds);
  void SetCaption(std::string_view caption);
  void Present(const TRect& dirty);
  // Commits what each surface may, after the compositor's news.
  void Flush();

  // The outputs changed: a surface for each new one, none for one gone or closed, each placed
  // in the pixels again.
  void FollowOutputs();
  void OutputGone(const Output& output);

  // Whether `surface` is one of ours, where its top-left corner is on the screen and how many
  // screen pixels a unit of its coordinates is.
  bool Owns(const wl_surface* surface, TPoint& screenOrigin, double& scale) const;
  // Shown with the keyboard to itself (a layer surface's exclusive keyboard) and not yet given
  // it: the compositor moves the keyboard to it once it shows a picture, so the keyboard that
  // leaves another window meanwhile is coming here, not going to another client.
  bool AwaitingKeyboard() const { return awaitingKeyboard_; }
  void GotKeyboard() { awaitingKeyboard_ = false; }
  // Whether the compositor asked a surface of it to close since the last look.
  bool TakeCloseRequest();

  // Told of each surface before it goes, so that nothing keeps it as the pointer's or the
  // keyboard's.
  std::function<void(const wl_surface*)> surfaceGone;

 private:
  template <typename Predicate>
  void Drop(Predicate predicate);
  void Place();
  Surface::Role ExclusiveRole() const;

  Connection& connection_;
  WindowStyle style_;
  PixelBuffer& pixels_;
  WindowId id_;
  bool visible_ = false;
  bool awaitingKeyboard_ = false;
  std::vector<std::unique_ptr<Surface>> surfaces_;
};

}  // namespace platform::wayland
