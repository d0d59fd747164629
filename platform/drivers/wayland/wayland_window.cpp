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

NativeWindow::NativeWindow(Connection& connection, const WindowStyle& style, PixelBuffer& pixels,
                           TextService& text)
    : connection_(connection), style_(style), pixels_(pixels), id_(NextId()), text_(text) {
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
  if (caption_ && std::ranges::any_of(surfaces_, [&](const auto& s) {
        return s->Get() == captionParent_ && predicate(*s);
      })) {
    if (surfaceGone) surfaceGone(caption_->Get());
    caption_.reset();
    captionParent_ = nullptr;
  }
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
  if (caption_) caption_->SetTitle(style_.caption);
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
  // A toplevel the compositor gives no title bar gets its own once it shows: the caption is
  // placed on it with the toplevel's next commit, which the window's new geometry makes.
  if (!caption_ && over_.window == 0 && !Exclusive() && !surfaces_.empty()) {
    Surface& top = *surfaces_.front();
    if (top.WantsOwnCaption() && top.Shown() && connection_.Subcompositor()) {
      const double pixelsPerUnit = static_cast<double>(connection_.Scale()) / kScaleUnit;
      caption_ = std::make_unique<Caption>(connection_, top.Get(), style_.bounds.Width(),
                                           pixelsPerUnit, style_.caption, text_);
      captionParent_ = top.Get();
      top.SetCaptionHeight(caption_->HeightInUnits());
      top.Flush(pixels_);
    }
  }
  // A compositor that takes the title bar back on itself (a decoration mode changed) has it.
  if (caption_ && !surfaces_.empty() && !surfaces_.front()->WantsOwnCaption()) {
    if (surfaceGone) surfaceGone(caption_->Get());
    caption_.reset();
    captionParent_ = nullptr;
    surfaces_.front()->SetCaptionHeight(0);
    surfaces_.front()->Flush(pixels_);
  }
  if (caption_) caption_->Flush();
}

void NativeWindow::CaptionButton(double x, double y, bool press, std::uint32_t serial) {
  if (!caption_) return;
  switch (caption_->Button(x, y, press)) {
    case Caption::Action::Move:
      if (connection_.Seat() && surfaces_.front()->Toplevel())
        xdg_toplevel_move(surfaces_.front()->Toplevel(), connection_.Seat(), serial);
      break;
    case Caption::Action::Close:
      closeClicked_ = true;
      break;
    case Caption::Action::None:
      break;
  }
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

// Each output's surface shows its place in the layout, measured from the window's corner (or the
// whole layout, where the compositor made it that big); a toplevel or a subsurface the whole
// window.
void NativeWindow::Place() {
  HoldShownPixels(TPoint{static_cast<std::int16_t>(style_.bounds.left),
                         static_cast<std::int16_t>(style_.bounds.top)});
  for (const auto& surface : surfaces_) {
    const Output* output = surface->OnOutput();
    if (output) {
      TRect placed =
          surface->CoversLayout() ? connection_.ScreenRect() : connection_.Placed(*output);
      surface->SetArea(TRect{placed.left - style_.bounds.left, placed.top - style_.bounds.top,
                             placed.right - style_.bounds.left, placed.bottom - style_.bounds.top});
    } else {
      surface->SetArea(TRect{0, 0, style_.bounds.Width(), style_.bounds.Height()});
    }
  }
  Flush();
}

bool NativeWindow::Owns(const wl_surface* surface, TPoint& screenOrigin, double& scale,
                        bool& placed) const {
  for (const auto& s : surfaces_) {
    if (s->Get() != surface) continue;
    // Each shows its part of the window's pixels, which lie where the form put them. A
    // toplevel's place on the screen is the compositor's secret: its client area counts as
    // where the form put it. A subsurface lies there, on its parent's output. A unit of any is
    // as many of the window's pixels as its buffer has to the unit.
    const TRect area = s->Area();
    screenOrigin = TPoint{static_cast<std::int16_t>(style_.bounds.left + area.left),
                          static_cast<std::int16_t>(style_.bounds.top + area.top)};
    scale = s->PixelsPerUnit();
    placed = s->OnOutput() || over_.window != 0;
    return true;
  }
  return false;
}

bool NativeWindow::TakeCloseRequest() {
  bool requested = closeClicked_;
  closeClicked_ = false;
  for (const auto& surface : surfaces_)
    requested = surface->TakeCloseRequest() || requested;
  return requested;
}

}  // namespace platform::wayland
