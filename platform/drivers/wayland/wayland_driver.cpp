#include "platform/drivers/wayland/wayland_driver.h"

#include "platform/drivers/wayland/wayland_driver_impl.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace platform {

std::unique_ptr<Driver> OpenWaylandDriver(std::string& error, bool needToplevels) {
  std::unique_ptr<wayland::Connection> connection = wayland::Connection::Open(error);
  if (!connection) return nullptr;
  if (needToplevels && !connection->WmBase()) {
    error = "the Wayland compositor offers no xdg toplevels";
    return nullptr;
  }
  return std::make_unique<wayland::WaylandDriver>(std::move(connection));
}

}  // namespace platform

namespace platform::wayland {

WaylandDriver::WaylandDriver(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)),
      input_(connection_->Seat(), clock_,
             [this](const wl_surface* surface, Input::Target& target) {
               return FindSurface(surface, target);
             }),
      touch_(connection_->Seat(), clock_, [this](const wl_surface* surface, Input::Target& target) {
        return FindSurface(surface, target);
      }) {
  connection_->onOutputGone = [this](const Output& output) { OutputGone(output); };
  input_.keysFor = [this](WindowId window) { return KeysFor(window); };
  input_.onCaption = [this](WindowId window, double x, double y, bool press, std::uint32_t serial) {
    if (NativeWindow* native = Find(window)) native->CaptionButton(x, y, press, serial);
  };
  // The pointer and keyboard the seat had before the input was there to take them, then the
  // keymap and where they are, which they say as they are taken.
  connection_->onSeatCapabilities = [this](std::uint32_t capabilities) {
    input_.SetCapabilities(capabilities, true);
    touch_.SetCapabilities(capabilities);
  };
  input_.SetCapabilities(connection_->SeatCapabilities(), false);
  touch_.SetCapabilities(connection_->SeatCapabilities());
  touch_.TakeTablets(connection_->TabletManager());
  if (wl_display_roundtrip(connection_->Display()) < 0) connection_->MarkLost();
  FollowLayout();
}

WaylandDriver::~WaylandDriver() {
  windows_.clear();
  connection_->onOutputGone = nullptr;
  connection_->onSeatCapabilities = nullptr;
}

// Read in place, once each pump: the vector grows only as outputs come.
bool WaylandDriver::FollowLayout() {
  connection_->PlaceOutputs();
  std::size_t count = 0;
  bool changed = false;
  for (const auto& output : connection_->Outputs()) {
    if (!output->ready) continue;
    TRect placed = connection_->Placed(*output);
    if (count == layout_.size()) {
      layout_.push_back(placed);
      changed = true;
    } else if (layout_[count] != placed) {
      layout_[count] = placed;
      changed = true;
    }
    ++count;
  }
  changed = changed || count != layout_.size();
  layout_.resize(count);
  return changed;
}

NativeWindow* WaylandDriver::Find(WindowId window) const {
  auto it = std::ranges::find_if(windows_, [&](const auto& w) { return w->Id() == window; });
  return it == windows_.end() ? nullptr : it->get();
}

bool WaylandDriver::FindSurface(const wl_surface* surface, Input::Target& target) const {
  for (const auto& window : windows_) {
    if (window->OwnsCaption(surface)) {
      target.window = window->Id();
      target.caption = true;
      return true;
    }
    if (!window->Owns(surface, target.screenOrigin, target.scale, target.placed)) continue;
    target.window = window->Id();
    target.clientOrigin = TPoint{static_cast<std::int16_t>(window->Bounds().left),
                                 static_cast<std::int16_t>(window->Bounds().top)};
    return true;
  }
  return false;
}

WindowId WaylandDriver::CreateNativeWindow(const WindowStyle& style, PixelBuffer& pixels) {
  if (connection_->Lost()) return 0;
  windows_.push_back(std::make_unique<NativeWindow>(*connection_, style, pixels, text_));
  windows_.back()->surfaceGone = [this](const wl_surface* surface) {
    input_.SurfaceGone(surface);
    touch_.SurfaceGone(surface);
    restackDue_ = true;
    for (const auto& window : windows_)
      window->ParentGone(surface);
  };
  return windows_.back()->Id();
}

void WaylandDriver::DestroyNativeWindow(WindowId window) {
  // Hidden first, so that nothing keeps its surfaces: the windows over it, the input.
  if (NativeWindow* native = Find(window)) native->SetVisible(false);
  std::erase_if(windows_, [&](const auto& w) { return w->Id() == window; });
  Restack();
}

void WaylandDriver::SetWindowVisible(WindowId window, bool visible) {
  NativeWindow* native = Find(window);
  if (!native) return;
  if (visible && native->Exclusive() && !connection_->LayerShell() && !toldNoLayerShell_) {
    toldNoLayerShell_ = true;
    std::fprintf(stderr,
                 "trelvo: the Wayland compositor offers no layer shell: the saver shows as a "
                 "fullscreen window, which other windows may cover\n");
  }
  native->SetVisible(visible);
  Restack();
}

void WaylandDriver::SetWindowBounds(WindowId window, const TRect& clientBounds) {
  NativeWindow* native = Find(window);
  if (!native) return;
  native->SetBounds(clientBounds);
  Restack();
}

// A window that lies over a shown exclusive one (its style's `over`) goes over it, as a
// subsurface of its surface on the output that holds the window's centre, those over the same
// surface in the order they came up; any other window is a toplevel. Called whenever a window
// or an exclusive window's surfaces change.
void WaylandDriver::Restack() {
  std::vector<NativeWindow*> shown;
  for (const auto& window : windows_)
    if (window->Visible() && !window->Exclusive()) shown.push_back(window.get());
  std::ranges::sort(shown, {}, &NativeWindow::ShowOrder);
  std::vector<std::pair<const wl_surface*, wl_surface*>> tops;  // each parent's last child
  for (NativeWindow* window : shown) {
    const TRect& b = window->Bounds();
    TPoint centre{static_cast<std::int16_t>((b.left + b.right) / 2),
                  static_cast<std::int16_t>((b.top + b.bottom) / 2)};
    NativeWindow::Over over;
    const NativeWindow* under = window->LiesOver() != 0 ? Find(window->LiesOver()) : nullptr;
    bool above = under && under->Visible() && under->Exclusive() && connection_->Subcompositor() &&
                 under->SurfaceFor(centre, over);
    if (!above) {
      window->ShowAs(nullptr);
      continue;
    }
    auto top =
        std::ranges::find(tops, over.parent, &std::pair<const wl_surface*, wl_surface*>::first);
    over.above = top == tops.end() ? over.parent : top->second;
    window->ShowAs(&over);
    if (top == tops.end())
      tops.emplace_back(over.parent, window->TopSurface());
    else
      top->second = window->TopSurface();
  }
  restackDue_ = false;
}

// The keyboard stays with an exclusive window's layer surface; the window over it that came up
// last takes its keys, as the window shown last has the focus.
WindowId WaylandDriver::KeysFor(WindowId window) const {
  const NativeWindow* top = nullptr;
  for (const auto& w : windows_)
    if (w->Visible() && w->OverWindow() == window && (!top || w->ShowOrder() > top->ShowOrder()))
      top = w.get();
  return top ? top->Id() : window;
}

void WaylandDriver::SetWindowCaption(WindowId window, std::string_view caption) {
  if (NativeWindow* native = Find(window)) native->SetCaption(caption);
}

void WaylandDriver::Present(WindowId window, const DirtyRegion& dirty) {
  if (NativeWindow* native = Find(window)) native->Present(dirty);
}

void WaylandDriver::OutputGone(const Output& output) {
  for (const auto& window : windows_)
    window->OutputGone(output);
  Restack();
}

// Events a read left queued are handled before any wait; otherwise one wait, one read and the
// handling of what it brought.
bool WaylandDriver::Pump(Micros deadline, DriverEvents& events) {
  if (connection_->Lost() || stopping_.Received()) return false;
  wl_display* display = connection_->Display();
  input_.SetEvents(&events);
  touch_.SetEvents(&events);
  input_.Refocus();  // after the windows shown or hidden since
  // A reader's request may have left work in the loop: no waiting then.
  const bool asked = access_.Dispatch();
  int handled = wl_display_dispatch_pending(display);
  FollowSight(events);  // what the present before this pump committed waits for its frame now
  Micros wake = std::min({deadline, input_.RepeatDeadline(), sight_.NextLook()});
  if (asked) wake = clock_.Now();
  if (handled == 0 && !Wait(wake)) connection_->MarkLost();
  if (!connection_->Lost() && wl_display_dispatch_pending(display) < 0) connection_->MarkLost();
  if (!connection_->Lost()) AfterDispatch(events);
  input_.SetEvents(nullptr);
  touch_.SetEvents(nullptr);
  if (handled < 0 || wl_display_get_error(display) != 0) connection_->MarkLost();
  return !connection_->Lost() && !stopping_.Received();
}

void WaylandDriver::AfterDispatch(DriverEvents& events) {
  Micros readAt = clock_.Now();
  for (const auto& window : windows_)
    window->TakeFrames(readAt);
  bool moved = FollowLayout();
  for (const auto& window : windows_)
    window->FollowOutputs();  // new outputs get a surface; closed surfaces go
  if (moved || restackDue_) Restack();
  input_.Refocus();
  for (const auto& window : windows_) {
    if (window->TakeCloseRequest()) {
      TMsg close;
      close.hwnd = window->Id();
      close.message = wm::Close;
      close.time = static_cast<std::uint32_t>(clock_.Now() / 1000);
      close.pt = input_.CursorPos();
      events.PostMessage(close);
    }
  }
  input_.Repeat(clock_.Now());
  WindowId focused = input_.KeyboardWindow();
  bool focusComing = false;
  for (const auto& window : windows_) {
    if (window->Id() == focused) window->GotKeyboard();
    focusComing = focusComing || (window->Visible() && window->AwaitingKeyboard());
  }
  // The keyboard went to another client, not to a window of ours that is about to take it.
  WindowId left = input_.TakeDeactivated();
  if (left != 0 && !focusComing && Find(left)) events.ApplicationDeactivated(left);
  if (moved) events.ScreenChanged();
  input_.EventsHandled();
  for (const auto& window : windows_)
    window->Flush();
  FollowSight(events);
}

void WaylandDriver::FollowSight(DriverEvents& events) {
  std::uint64_t shown = 0;
  bool waiting = true;
  bool any = false;
  for (const auto& window : windows_)
    if (window->Visible()) window->CountFrames(shown, waiting, any);
  if (std::optional<bool> seen = sight_.Look(shown, any && waiting, clock_.Now()))
    events.DisplayPowerChanged(*seen);
}

Micros WaylandDriver::FrameDue() const {
  Micros due = kForever;
  for (const auto& window : windows_)
    if (window->Visible()) due = std::min(due, window->FrameDue());
  return due;
}

// While a commit waits to be shown and the compositor's pace says when, the wait first sleeps
// until then deaf to the compositor: what it sends meanwhile (the buffer it gives back as it takes
// the new one, input) is read with the frame in one wake-up, and the ticks that fall due run then
// too. Input waits a frame at most; a stopping signal ends the sleep.
bool WaylandDriver::Wait(Micros deadline) {
  wl_display* display = connection_->Display();
  // Events queued meanwhile (by a round trip) must be handled before this thread may read.
  if (wl_display_prepare_read(display) != 0) return true;
  short want = POLLIN;
  if (wl_display_flush(display) < 0) {
    if (errno != EAGAIN) {
      wl_display_cancel_read(display);
      return false;
    }
    want |= POLLOUT;  // the socket is full: the rest goes as it drains
  }
  Micros due = FrameDue();
  Micros now = clock_.Now();
  if (!(want & POLLOUT) && due != kForever && due > now && due - now <= FramePacer::kLongest) {
    timespec sleep{static_cast<time_t>((due - now) / 1000000),
                   static_cast<long>((due - now) % 1000000) * 1000};
    pollfd stop{stopping_.Fd(), POLLIN, 0};
    if (ppoll(&stop, stopping_.Fd() >= 0 ? 1 : 0, &sleep, nullptr) > 0) {
      stopping_.Drain();
      wl_display_cancel_read(display);
      return true;
    }
  }
  int timeout = -1;
  if (deadline != kForever) {
    Micros remaining = std::max<Micros>(deadline - clock_.Now(), 0);
    // Rounded up, so a wait never ends just before its deadline and spins.
    timeout = static_cast<int>(std::min<Micros>((remaining + 999) / 1000, 1 << 30));
  }
  // The compositor, the stopping signals, the accessibility bus: a negative descriptor (none
  // there) is one poll leaves alone.
  pollfd ready[3] = {{wl_display_get_fd(display), want, 0},
                     {stopping_.Fd(), POLLIN, 0},
                     {access_.Fd(), POLLIN, 0}};
  int result = poll(ready, 3, timeout);
  if (result > 0 && (ready[1].revents & POLLIN)) stopping_.Drain();
  if (result > 0 && ready[2].revents != 0) access_.Dispatch();
  if (result > 0 && (ready[0].revents & POLLIN)) return wl_display_read_events(display) == 0;
  wl_display_cancel_read(display);
  if (result > 0 && (ready[0].revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
  if (result > 0 && (ready[0].revents & POLLOUT)) wl_display_flush(display);
  return true;
}

}  // namespace platform::wayland
