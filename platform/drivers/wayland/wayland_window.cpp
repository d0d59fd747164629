#include "platform/drivers/wayland/wayland_window.h"

#include <algorithm>
#include <cmath>

#include "platform/drivers/wayland/wayland_scale.h"
#include "platform/graphics/pixel_buffer.h"

namespace platform::wayland {

namespace {

// Ids of the program's windows, as the X driver's are theirs: unique for the run.
WindowId NextId() {
  static WindowId next = 0;
  return ++next;
}

std::uint64_t NextShowOrder() {
  static std::uint64_t next = 0;
  return ++next;
}

// A window's size in pixels as units of a surface `pixelsPerUnit` pixels to the unit.
int Units(int pixels, double pixelsPerUnit) {
  return std::max(1, static_cast<int>(std::lround(pixels / pixelsPerUnit)));
}

}  // namespace

NativeWindow::NativeWindow(Connection& connection, const WindowStyle& style, PixelBuffer& pixels)
    : connection_(connection), style_(style), pixels_(pixels), id_(NextId()) {
  // Before the form takes the screen's size: the pixels of that size are then had only where
  // the outputs show them.
  const TRect screen = connection_.ScreenRect();
  HoldShownPixels(
      TPoint{static_cast<std::int16_t>(screen.left), static_cast<std::int16_t>(screen.top)});
}

// An exclusive window covers the outputs' bounding box, in which outputs of different sizes or
// scales side by side leave places no output shows: its pixels are only the outputs'. Asked
// at every pump: the list is made in place, and the buffer told only of a change.
void NativeWindow::HoldShownPixels(TPoint corner) {
  if (!Exclusive()) return;
  shownParts_.clear();
  for (const auto& output : connection_.Outputs()) {
    const TRect placed = connection_.Placed(*output);
    if (!output->ready || placed.IsEmpty()) continue;
    shownParts_.push_back(TRect{placed.left - corner.x, placed.top - corner.y,
                                placed.right - corner.x, placed.bottom - corner.y});
  }
  std::ranges::sort(shownParts_, {}, [](const TRect& r) { return std::pair(r.top, r.left); });
  if (shownParts_ != pixels_.ShownParts()) pixels_.SetShownParts(shownParts_);
}

template <typename Predicate>
void NativeWindow::Drop(Predicate predicate) {
  std::erase_if(surfaces_, [&](const auto& s) {
    if (!predicate(*s)) return false;
    if (surfaceGone) surfaceGone(s->Get());
    return true;
  });
}

Surface::Role NativeWindow::ExclusiveRole() const {
  return connection_.LayerShell() ? Surface::Role::Layer : Surface::Role::Fullscreen;
}

void NativeWindow::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (visible) showOrder_ = NextShowOrder();
  awaitingKeyboard_ = visible && Exclusive() && connection_.LayerShell();
  Drop([](const Surface&) { return true; });
  if (visible && Exclusive()) FollowOutputs();
}

void NativeWindow::ShowAs(const Over* over) {
  if (!visible_ || Exclusive()) return;
  int width = style_.bounds.Width();
  int height = style_.bounds.Height();
  bool same = over ? !surfaces_.empty() && over_.window != 0 && over_.parent == over->parent &&
                         overWidth_ == width && overHeight_ == height
                   : !surfaces_.empty() && over_.window == 0;
  if (same) {
    if (over) {
      over_ = Over{over->window, over->parent, over->origin, over->scale, over_.above};
      MoveOver();
    }
    return;
  }
  Drop([](const Surface&) { return true; });
  over_ = over ? *over : Over{};
  if (over) {
    overWidth_ = width;
    overHeight_ = height;
    overPosition_.reset();
    surfaces_.push_back(std::make_unique<Surface>(
        connection_, Surface::Role::Subsurface, nullptr, Units(width, over->scale),
        Units(height, over->scale), style_.caption, style_.windowClass, over->parent, over->above));
    MoveOver();
  } else if (connection_.WmBase()) {  // a compositor of layer surfaces only shows none
    // Its pixels are the program's, the sharpest output's: the compositor learns its size in
    // units of that output's scale.
    const double pixelsPerUnit = static_cast<double>(connection_.Scale()) / kScaleUnit;
    surfaces_.push_back(std::make_unique<Surface>(
        connection_, Surface::Role::Toplevel, nullptr, Units(width, pixelsPerUnit),
        Units(height, pixelsPerUnit), style_.caption, style_.windowClass));
  }
  Place();
}

// Its corner where the form put it, in the units of the parent, whose corner is its output's.
void NativeWindow::MoveOver() {
  TPoint position{
      static_cast<std::int16_t>(std::lround((style_.bounds.left - over_.origin.x) / over_.scale)),
      static_cast<std::int16_t>(std::lround((style_.bounds.top - over_.origin.y) / over_.scale))};
  if (position == overPosition_) return;
  overPosition_ = position;
  surfaces_.front()->SetPosition(position.x, position.y);
}

bool NativeWindow::SurfaceFor(TPoint point, Over& over) const {
  const Surface* chosen = nullptr;
  for (const auto& surface : surfaces_) {
    const Output* output = surface->OnOutput();
    if (!output || surface->Closed()) continue;
    if (!chosen) chosen = surface.get();
    if (connection_.Placed(*output).Contains(point.x, point.y)) {
      chosen = surface.get();
      break;
    }
  }
  if (!chosen) return false;
  TRect placed = connection_.Placed(*chosen->OnOutput());
  over.window = id_;
  over.parent = chosen->Get();
  over.origin =
      TPoint{static_cast<std::int16_t>(placed.left), static_cast<std::int16_t>(placed.top)};
  over.scale = chosen->PixelsPerUnit();
  return true;
}

wl_surface* NativeWindow::TopSurface() const {
  return surfaces_.empty() ? nullptr : surfaces_.front()->Get();
}

void NativeWindow::ParentGone(const wl_surface* parent) {
  if (over_.window != 0 && over_.parent == parent) Drop([](const Surface&) { return true; });
}

void NativeWindow::SetBounds(const TRect& bounds) {
  style_.bounds = bounds;
  Place();
}

void NativeWindow::SetCaption(std::string_view caption) {
  style_.caption = caption;
  for (const auto& surface : surfaces_)
    surface->SetTitle(style_.caption);
}

void NativeWindow::Present(const DirtyRegion& dirty) {
  for (const auto& surface : surfaces_)
    surface->Damage(dirty);
  Flush();
}

void NativeWindow::CountFrames(std::uint64_t& shown, bool& waiting, bool& any) const {
  for (const auto& surface : surfaces_) {
    shown += surface->FramesShown();
    waiting = waiting && surface->AwaitingFrame();
    any = true;
  }
}

void NativeWindow::Flush() {
  for (const auto& surface : surfaces_)
    surface->Flush(pixels_);
}

void NativeWindow::TakeFrames(Micros readAt) {
  for (const auto& surface : surfaces_)
    surface->TakeFrame(readAt);
}

Micros NativeWindow::FrameDue() const {
  Micros due = kForever;
  for (const auto& surface : surfaces_)
    due = std::min(due, surface->FrameDue());
  return due;
}

void NativeWindow::FollowOutputs() {
  Drop([](const Surface& s) { return s.Closed(); });
  if (!visible_ || !Exclusive()) return;
  for (const auto& output : connection_.Outputs()) {
    if (!output->ready) continue;
    bool covered = std::ranges::any_of(
        surfaces_, [&](const auto& s) { return s->OnOutput() == output.get(); });
    if (!covered)
      surfaces_.push_back(std::make_unique<Surface>(connection_, ExclusiveRole(), output.get(), 0,
                                                    0, style_.caption, style_.windowClass));
  }
  Place();
}

void NativeWindow::OutputGone(const Output& output) {
  Drop([&](const Surface& s) { return s.OnOutput() == &output; });
}

// Each output's surface shows its place in the layout, measured from the window's corner; a
// toplevel or a subsurface the whole window.
void NativeWindow::Place() {
  HoldShownPixels(TPoint{static_cast<std::int16_t>(style_.bounds.left),
                         static_cast<std::int16_t>(style_.bounds.top)});
  for (const auto& surface : surfaces_) {
    const Output* output = surface->OnOutput();
    if (output) {
      TRect placed = connection_.Placed(*output);
      surface->SetArea(TRect{placed.left - style_.bounds.left, placed.top - style_.bounds.top,
                             placed.right - style_.bounds.left, placed.bottom - style_.bounds.top});
    } else {
      surface->SetArea(TRect{0, 0, style_.bounds.Width(), style_.bounds.Height()});
    }
  }
  Flush();
}

bool NativeWindow::Owns(const wl_surface* surface, TPoint& screenOrigin, double& scale) const {
  for (const auto& s : surfaces_) {
    if (s->Get() != surface) continue;
    const Output* output = s->OnOutput();
    // A toplevel's place on the screen is the compositor's secret: its client area counts as
    // where the form put it. A subsurface lies there, on its parent's output. A unit of either
    // is as many of the window's pixels as its buffer has to the unit.
    TRect placed = output ? connection_.Placed(*output) : style_.bounds;
    screenOrigin =
        TPoint{static_cast<std::int16_t>(placed.left), static_cast<std::int16_t>(placed.top)};
    scale = s->PixelsPerUnit();
    return true;
  }
  return false;
}

bool NativeWindow::TakeCloseRequest() {
  bool requested = false;
  for (const auto& surface : surfaces_)
    requested = surface->TakeCloseRequest() || requested;
  return requested;
}

}  // namespace platform::wayland
