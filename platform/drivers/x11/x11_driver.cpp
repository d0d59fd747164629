#include "platform/drivers/x11/x11_driver.h"

#include "platform/drivers/x11/x11_driver_impl.h"

#include <X11/XKBlib.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace platform {

std::unique_ptr<Driver> OpenX11Driver(std::string& error) {
  std::unique_ptr<x11::Connection> connection = x11::Connection::Open(error);
  if (!connection) return nullptr;
  return std::make_unique<x11::X11Driver>(std::move(connection));
}

}  // namespace platform

namespace platform::x11 {

X11Driver::X11Driver(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)), blankCursor_(*connection_) {}

X11Driver::~X11Driver() {
  windows_.clear();
}

NativeWindow* X11Driver::Find(WindowId window) const {
  auto it = std::ranges::find_if(windows_, [&](const auto& w) { return w->Id() == window; });
  return it == windows_.end() ? nullptr : it->get();
}

NativeWindow* X11Driver::FindByXid(Window xid) const {
  if (xid == None) return nullptr;
  auto it = std::ranges::find_if(windows_, [&](const auto& w) { return w->Xid() == xid; });
  return it == windows_.end() ? nullptr : it->get();
}

WindowId X11Driver::CreateNativeWindow(const WindowStyle& style, PixelBuffer& pixels) {
  if (connection_->Lost()) return 0;
  windows_.push_back(std::make_unique<NativeWindow>(*connection_, style, pixels, WindowCursor()));
  return windows_.back()->Id();
}

WindowId X11Driver::AdoptNativeWindow(std::uint64_t native, PixelBuffer& pixels,
                                      std::string& error) {
  if (connection_->Lost()) return 0;
  Window xid = native == 0 ? connection_->Root() : static_cast<Window>(native);
  char name[32];
  std::snprintf(name, sizeof name, "0x%lx", xid);
  if (native > 0xFFFFFFFFu || FindByXid(xid)) {
    error = std::string("cannot draw in window ") + name;
    return 0;
  }
  XWindowAttributes attributes{};
  connection_->BeginTrap();
  Status found = XGetWindowAttributes(connection_->Get(), xid, &attributes);
  if (connection_->EndTrap() || !found) {
    error = std::string("no window ") + name + " on display " + DisplayString(connection_->Get());
    return 0;
  }
  if (attributes.c_class != InputOutput ||
      !connection_->CanDrawIn(attributes.visual, attributes.depth)) {
    error = std::string("window ") + name + " has a depth (" + std::to_string(attributes.depth) +
            ") or visual the program cannot draw in";
    return 0;
  }
  windows_.push_back(std::make_unique<NativeWindow>(
      *connection_, xid, TRect{0, 0, attributes.width, attributes.height}, pixels));
  // One inside a window that is unmapped is not shown either, but no event says when it is:
  // only the host's own mapping counts.
  windows_.back()->SetHostMapped(attributes.map_state != IsUnmapped);
  connection_->FollowScreenChanges();
  RootEvents();
  return windows_.back()->Id();
}

int X11Driver::PixelsPerInch(WindowId) {
  if (!pixelsPerInch_) {
    if (pumped_) {
      pixelsPerInch_ = ScreenPixelsPerInch(connection_->Get(), connection_->Root());
    } else {
      const char* resources = XResourceManagerString(connection_->Get());
      pixelsPerInch_ = PixelsPerInchFrom(resources ? resources : "");
    }
  }
  return *pixelsPerInch_;
}

TRect X11Driver::MaximizedBounds(WindowId window) {
  NativeWindow* native = Find(window);
  return native && native->Adopted() ? native->HostBounds() : connection_->ScreenRect();
}

void X11Driver::DestroyNativeWindow(WindowId window) {
  std::erase_if(windows_, [&](const auto& w) { return w->Id() == window; });
  cursorTracked_ = false;
  WatchRoot();
}

void X11Driver::SetWindowVisible(WindowId window, bool visible) {
  cursorTracked_ = false;  // a grab may start or end here
  NativeWindow* native = Find(window);
  if (!native) return;
  if (visible) connection_->FollowScreenChanges();
  native->SetVisible(visible, WindowCursor(), ++showCounter_);
  WatchRoot();
  // Mapped on top of everything: back under the exclusive window unless it lies over it.
  if (visible && watchingRoot_ && StepsOverExclusive(*native) < 0) RequestRestack();
  // The server paints the window before it answers the grabs; meanwhile the local time zone is
  // read from disk here, not by the first tick (the walk reads the time of day).
  if (visible) clock_.TimeOfDayMs();
  TakeGrabs();
  // Asked now that the pointer is ours, its moves coming as events from here on: the first
  // timer tick needs no round trip of its own to say where it is.
  if (visible && PointerGrabbed()) CursorPos();
}

// Asked for at every show, then again while a window that shows still lacks one: another client
// may let go at any time, and says nothing to us when it does.
void X11Driver::TakeGrabs() {
  grabRetryAt_ = kForever;
  if (connection_->Lost()) return;
  const Micros now = clock_.Now();
  bool missing = false;
  for (const auto& window : windows_)
    if (!window->TakeGrabs(WindowCursor(), now)) missing = true;
  if (missing && !connection_->Lost()) grabRetryAt_ = now + kGrabRetryGap;
}

void X11Driver::ActivateWindow(WindowId window) {
  if (NativeWindow* native = Find(window)) native->Activate();
}

void X11Driver::SetWindowBounds(WindowId window, const TRect& clientBounds) {
  if (NativeWindow* native = Find(window)) native->SetBounds(clientBounds);
}

void X11Driver::SetWindowCaption(WindowId window, std::string_view caption) {
  if (NativeWindow* native = Find(window)) native->SetCaption(caption);
}

void X11Driver::Present(WindowId window, const DirtyRegion& dirty) {
  if (NativeWindow* native = Find(window)) native->Present(dirty);
}

// One flush and one wait per wake. The socket is read when the wait says there is something to
// read, and when something may have come in without the wait seeing it: Xlib's write (which
// reads what is ready on the way) and every reply read since the last look can leave events
// behind in Xlib's hands.
bool X11Driver::Pump(Micros deadline, DriverEvents& events) {
  if (connection_->Lost() || stopping_.Received()) return false;
  pixelsPerInch_.reset();
  pumped_ = true;
  const bool asked = access_.Dispatch();
  Display* display = connection_->Get();
  if (NextRequest(display) != sentUpTo_ || LastKnownRequestProcessed(display) != readUpTo_) {
    XFlush(display);
    sentUpTo_ = NextRequest(display);
    readUpTo_ = LastKnownRequestProcessed(display);
  }
  FollowPower(events);
  Micros wake = std::min({deadline, restackAt_, grabRetryAt_});
  if (power_ && SaverShows()) wake = std::min(wake, power_->NextAsk());
  if (asked) wake = clock_.Now();  // a reader's request may have left work in the loop
  if (XEventsQueued(display, QueuedAlready) == 0 && Wait(wake)) return false;
  bool delivered = Deliver(events);
  // While the screens are off, what comes in is most often input, which lights them again.
  if (delivered && !connection_->Lost() && SaverShows()) power_->AskAfterEvent(clock_.Now());
  FollowPower(events);
  if (restackAt_ <= clock_.Now()) Restack();
  if (grabRetryAt_ <= clock_.Now()) TakeGrabs();
  return !connection_->Lost() && !stopping_.Received();
}

void X11Driver::FollowPower(DriverEvents& events) {
  // No extension is set up on a connection already lost: libXext's records of it go wrong.
  if (!power_ && !connection_->Lost()) power_.emplace(connection_->Get());
  if (power_ && SaverShows()) power_->AskWhenDue(clock_.Now());
  TellSeen(events);
}

void X11Driver::TellSeen(DriverEvents& events) {
  bool seen = (!power_ || power_->On()) && !HostsHidden();
  if (seen == seen_) return;
  seen_ = seen;
  events.DisplayPowerChanged(seen);
}

// A host that unmaps its window shows nothing of ours there; it says when it maps it again.
bool X11Driver::HostsHidden() const {
  bool any = false;
  for (const auto& window : windows_) {
    if (!window->Visible()) continue;
    if (!window->Adopted() || window->HostMapped()) return false;
    any = true;
  }
  return any;
}

// A server that says no changes is asked only while there is a saver to put to sleep.
bool X11Driver::SaverShows() const {
  return std::ranges::any_of(
      windows_, [](const auto& w) { return w->Visible() && (w->Exclusive() || w->Adopted()); });
}

bool X11Driver::Deliver(DriverEvents& events) {
  Display* display = connection_->Get();
  bool any = false;
  // Count afresh each time: handling an event can take others off the queue, and XNextEvent
  // on an empty queue would block, or fault on a connection that has just been lost.
  while (!connection_->Lost() && XEventsQueued(display, QueuedAlready) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    Handle(event, events);
    any = true;
  }
  return any;
}

bool X11Driver::Wait(Micros deadline) {
  Display* display = connection_->Get();
  // The server, the stopping signals (where they come through a descriptor), the accessibility
  // bus (while there is one).
  pollfd ready[3] = {
      {connection_->Fd(), POLLIN, 0}, {stopping_.Fd(), POLLIN, 0}, {access_.Fd(), POLLIN, 0}};
  timespec timeout{};
  timespec* bound = nullptr;
  if (deadline != kForever) {
    Micros remaining = std::max<Micros>(deadline - clock_.Now(), 0);
    timeout.tv_sec = static_cast<time_t>(remaining / 1000000);
    timeout.tv_nsec = static_cast<long>(remaining % 1000000) * 1000;
    bound = &timeout;
  }
  // A negative descriptor is one poll leaves alone.
  int result = ppoll(ready, 3, bound, nullptr);
  if (result <= 0) return stopping_.Received();  // the time is up, or a signal came in between
  if (ready[2].revents != 0) access_.Dispatch();
  if (ready[1].revents & POLLIN) {
    stopping_.Drain();
    return true;
  }
  if (ready[0].revents & (POLLIN | POLLERR | POLLHUP | POLLNVAL)) {
    // Reading lets Xlib see an end of the connection too, and call the exit handler.
    XEventsQueued(display, QueuedAfterReading);
    readUpTo_ = LastKnownRequestProcessed(display);
    if (ready[0].revents & (POLLERR | POLLHUP | POLLNVAL)) connection_->MarkLost();
  }
  return false;
}

std::string X11Driver::RootBusAddress() {
  Display* display = connection_->Get();
  Atom property = XInternAtom(display, "AT_SPI_BUS", True);
  if (property == None) return {};
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  std::string address;
  if (XGetWindowProperty(display, connection_->Root(), property, 0, 1024, False, AnyPropertyType,
                         &type, &format, &count, &left, &data) == Success &&
      data && format == 8)
    address.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return address;
}

void X11Driver::Handle(XEvent& event, DriverEvents& events) {
  if (power_ && power_->IsChange(event)) {
    power_->Ask();
    TellSeen(events);
    return;
  }
  if (event.type == connection_->ScreenChangeType()) {
    connection_->ScreenChanged(event);
    events.ScreenChanged();
    return;
  }
  if (event.type == MappingNotify) {
    XRefreshKeyboardMapping(&event.xmapping);
    return;
  }
  // On the root come its children's stacking, while an exclusive window is watched, and, when
  // the root is a host's window we draw in, its own exposure and size.
  Window root = connection_->Root();
  if (event.xany.window == root && event.type != Expose &&
      !(event.type == ConfigureNotify && event.xconfigure.window == root)) {
    HandleRootChild(event);
    return;
  }
  NativeWindow* window = FindByXid(event.xany.window);
  if (!window) return;  // destroyed since, or not ours
  NotePointer(event);
  if (event.type == KeyPress && !repeatDetectable_) {
    // A held key repeats as presses alone, without the releases in between. Asked for at the
    // first key, before any repeat, and not at start, where its round trips would hold back
    // the first picture.
    repeatDetectable_ = true;
    XkbSetDetectableAutoRepeat(connection_->Get(), True, nullptr);
  }
  auto time = static_cast<std::uint32_t>(clock_.Now() / 1000);
  if (input_.Translate(event, window->Id(), time, events)) return;
  switch (event.type) {
    case Expose:
      window->Repaint(event.xexpose);
      break;
    case MapNotify:
      window->Mapped(event.xmap);
      if (window->Adopted() && event.xmap.window == window->Xid()) {
        window->SetHostMapped(true);
        TellSeen(events);
      }
      break;
    case ConfigureNotify:
      if (window->ResizedByOther(event.xconfigure))
        events.WindowResized(window->Id(), event.xconfigure.width, event.xconfigure.height);
      break;
    case UnmapNotify:
      if (window->Adopted() && event.xunmap.window == window->Xid()) {
        window->SetHostMapped(false);
        TellSeen(events);
      }
      if (window->UnmappedByOther(event.xunmap)) {
        cursorTracked_ = false;
        WatchRoot();
        events.WindowHiddenByOther(window->Id());
      }
      break;
    case DestroyNotify:
      if (window->DestroyedByOther(event.xdestroywindow)) {
        cursorTracked_ = false;
        WatchRoot();
        events.WindowDestroyedByOther(window->Id());
      }
      break;
    case VisibilityNotify:
      if (window->Exclusive() && window->Visible() &&
          event.xvisibility.state != VisibilityUnobscured)
        CheckCovered();
      break;
    case FocusIn:
    case FocusOut:
      Focus(event.xfocus, *window, events);
      break;
    case EnterNotify:
    case LeaveNotify:
      // Another client's pointer grab has ended, as the keyboard's end shows in the focus: what
      // we still lack can be had now.
      if (event.xcrossing.mode == NotifyUngrab && grabRetryAt_ != kForever) TakeGrabs();
      break;
    case ClientMessage: {
      const Atoms& atoms = connection_->GetAtoms();
      const XClientMessageEvent& message = event.xclient;
      if (message.message_type == atoms.wmProtocols && message.format == 32 &&
          static_cast<Atom>(message.data.l[0]) == atoms.wmDeleteWindow) {
        TMsg close;
        close.hwnd = window->Id();
        close.message = wm::Close;
        close.time = time;
        close.pt = CursorPos();
        events.PostMessage(close);
      }
      break;
    }
    default:
      break;
  }
}

// Another client's top-level window appeared or moved in the stacking order: an exclusive
// window goes back on top.
void X11Driver::HandleRootChild(const XEvent& event) {
  Window child = None;
  if (event.type == MapNotify) child = event.xmap.window;
  if (event.type == ConfigureNotify) child = event.xconfigure.window;
  if (child != None && !FindByXid(child)) RequestRestack();
}

void X11Driver::WatchRoot() {
  bool watch = !connection_->Lost() && std::ranges::any_of(windows_, [](const auto& w) {
    return w->Exclusive() && w->Visible();
  });
  if (watch == watchingRoot_) return;
  watchingRoot_ = watch;
  RootEvents();
  if (!watch) restackAt_ = kForever;
}

// What we hear of the root: its children while watching them, and its exposure and size while
// it is a host's window we draw in.
void X11Driver::RootEvents() {
  if (connection_->Lost()) return;
  NativeWindow* root = FindByXid(connection_->Root());
  long mask = (watchingRoot_ ? SubstructureNotifyMask : NoEventMask) |
              (root ? ExposureMask | StructureNotifyMask : NoEventMask);
  XSelectInput(connection_->Get(), connection_->Root(), mask);
}

// Something covers an exclusive window: another client's window, or one of ours, which may stay
// only where it lies over it. Only the server's stacking order tells which.
void X11Driver::CheckCovered() {
  Display* display = connection_->Get();
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, connection_->Root(), &root, &parent, &children, &count)) return;
  bool below = false;  // whether an exclusive window of ours lies below this point
  bool foreignAbove = false;
  for (unsigned i = 0; i < count && !foreignAbove; ++i) {
    NativeWindow* ours = FindByXid(children[i]);
    if (ours && ours->Exclusive() && ours->Visible()) below = true;
    if (below && (!ours || (ours->Visible() && StepsOverExclusive(*ours) < 0))) foreignAbove = true;
  }
  if (children) XFree(children);
  if (foreignAbove) RequestRestack();
}

void X11Driver::RequestRestack() {
  if (restackAt_ != kForever) return;  // one is coming
  Micros now = clock_.Now();
  restackAt_ = std::max(now, lastRestack_ + kRestackGap);
  if (restackAt_ <= now) Restack();
}

// Each exclusive window shown goes on top of every other client's windows, and the program's
// windows that lie over it go on top of it again, each above the one it lies over (those over
// the same window in the order they came up); the program's other windows stay below, as other
// clients' do.
void X11Driver::Restack() {
  restackAt_ = kForever;
  lastRestack_ = clock_.Now();
  if (connection_->Lost()) return;
  std::vector<std::pair<int, NativeWindow*>> raised;  // steps over the exclusive one, window
  for (const auto& window : windows_)
    if (int steps = StepsOverExclusive(*window); steps >= 0)
      raised.emplace_back(steps, window.get());
  std::ranges::sort(raised, [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second->ShowOrder() < b.second->ShowOrder();
  });
  for (const auto& [steps, window] : raised)
    window->Raise();
  // The window on top has the keyboard, as it had when it appeared.
  if (refocus_ && KeyboardGrabbed() && !raised.empty()) raised.back().second->Focus();
  refocus_ = false;
  XFlush(connection_->Get());
}

int X11Driver::StepsOverExclusive(const NativeWindow& window) const {
  const NativeWindow* at = &window;
  // Bounded by the number of windows, whatever the styles say.
  for (std::size_t steps = 0; at && steps <= windows_.size(); ++steps) {
    if (!at->Visible()) return -1;
    if (at->Exclusive()) return static_cast<int>(steps);
    at = at->Over() != 0 ? Find(at->Over()) : nullptr;
  }
  return -1;
}

void X11Driver::Focus(const XFocusChangeEvent& event, NativeWindow& window, DriverEvents& events) {
  // A grab moves the focus only for its duration, and focus that merely follows the pointer
  // across the root does not make the window active.
  if (event.mode == NotifyGrab || event.mode == NotifyUngrab) {
    // Another client's grab has ended: what we still lack can be had now.
    if (event.mode == NotifyUngrab && grabRetryAt_ != kForever) TakeGrabs();
    return;
  }
  if (event.detail == NotifyPointer || event.detail == NotifyInferior) return;
  // While we hold the keyboard no other client can have it, whatever the focus: a window
  // manager (or XWayland) that moves it to the root, to nothing or to a window it has just
  // mapped activates nobody. The focus comes back to us, so that it is ours again when the
  // grab ends; another client's window only takes the keyboard from us once our grab is gone.
  if (event.mode == NotifyWhileGrabbed && KeyboardGrabbed()) {
    if (event.type == FocusOut) {
      refocus_ = true;
      RequestRestack();
    }
    return;
  }
  bool active = event.type == FocusIn;
  if (!active) input_.ForgetKeys();
  events.WindowActivated(window.Id(), active);
  // A window of ours that holds the keyboard now (the saver, shown since this event was made)
  // has taken it, and no other client can have it.
  if (active || !window.Visible() || KeyboardGrabbed()) return;
  // Where the focus is now, not where it was when the event was made: a box of ours that took
  // it for a moment has given it back by now.
  Window focus = None;
  int revert = 0;
  XGetInputFocus(connection_->Get(), &focus, &revert);
  if (!FindByXid(focus)) events.ApplicationDeactivated(window.Id());
}

bool X11Driver::PointerGrabbed() const {
  return std::ranges::any_of(windows_, [](const auto& w) { return w->HoldsPointer(); });
}

bool X11Driver::KeyboardGrabbed() const {
  return std::ranges::any_of(windows_, [](const auto& w) { return w->HoldsKeyboard(); });
}

void X11Driver::NotePointer(const XEvent& event) {
  // Events the server made before it answered our query are older than its answer.
  if (event.xany.serial < cursorSerial_) return;
  int x = 0;
  int y = 0;
  switch (event.type) {
    case MotionNotify:
      x = event.xmotion.x_root;
      y = event.xmotion.y_root;
      break;
    case ButtonPress:
    case ButtonRelease:
      x = event.xbutton.x_root;
      y = event.xbutton.y_root;
      break;
    case KeyPress:
    case KeyRelease:
      x = event.xkey.x_root;
      y = event.xkey.y_root;
      break;
    default:
      return;
  }
  lastCursor_ = TPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

TPoint X11Driver::CursorPos() {
  if (connection_->Lost()) return lastCursor_;
  // While one of our windows holds the pointer every move comes to us as an event, so the last
  // one says where the pointer is, and a timer tick needs no round trip to the server.
  if (cursorTracked_ && PointerGrabbed()) return lastCursor_;
  Window root = None;
  Window child = None;
  int rootX = 0;
  int rootY = 0;
  int x = 0;
  int y = 0;
  unsigned int state = 0;
  cursorSerial_ = NextRequest(connection_->Get());
  if (XQueryPointer(connection_->Get(), connection_->Root(), &root, &child, &rootX, &rootY, &x, &y,
                    &state)) {
    lastCursor_ = TPoint{static_cast<std::int16_t>(rootX), static_cast<std::int16_t>(rootY)};
    cursorTracked_ = PointerGrabbed();
  }
  return lastCursor_;
}

void X11Driver::SetCursorVisible(bool visible) {
  if (visible == cursorVisible_) return;
  cursorVisible_ = visible;
  Cursor cursor = WindowCursor();
  // The next pump sends it, with whatever else the loop does before it waits.
  for (const auto& window : windows_)
    window->SetCursor(cursor);
}

void X11Driver::Beep() {
  if (connection_->Lost()) return;
  XBell(connection_->Get(), 0);
  XFlush(connection_->Get());
}

}  // namespace platform::x11
