#include "platform/drivers/x11/x11_connection.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace platform::x11 {

namespace {

// Xlib's handlers are process-wide: installed while any connection is open, then restored.
int openConnections = 0;
XErrorHandler previousErrorHandler = nullptr;
XIOErrorHandler previousIoErrorHandler = nullptr;
Display* trapDisplay = nullptr;
int trappedErrors = 0;

// A protocol error is a race with the server (a window gone, a grab refused), never a reason
// to end the program.
int IgnoreError(Display* display, XErrorEvent*) {
  if (display == trapDisplay) ++trappedErrors;
  return 0;
}

// The exit handler of the connection takes over; Xlib's default here would only print.
int QuietIoError(Display*) {
  return 0;
}

// How many bits the server stores a pixel of this depth in; 0 for a depth it has no format for.
int BitsPerPixel(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  int bits = 0;
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
  if (formats) XFree(formats);
  return bits;
}

// Our pixels are 0x00RRGGBB in 32-bit words: a TrueColor visual with those masks whose depth
// is stored in 32 bits per pixel.
bool FitsOurPixels(Display* display, const Visual* visual, int depth) {
  return visual->c_class == TrueColor && visual->red_mask == 0xFF0000 &&
         visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF &&
         BitsPerPixel(display, depth) == 32;
}

// A visual our pixels are converted for as they are put.
bool Fits16(Display* display, const Visual* visual, int depth) {
  return visual->c_class == TrueColor && BitsPerPixel(display, depth) == 16 &&
         Pixel16Format::Fits(visual->red_mask, visual->green_mask, visual->blue_mask);
}

bool IsLocalDisplay(const char* name) {
  return name && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
}

}  // namespace

Connection::Connection(Display* display) : display_(display) {
  root_ = DefaultRootWindow(display);
}

std::unique_ptr<Connection> Connection::Open(std::string& error) {
  // A write to a server that has gone away would raise SIGPIPE, whose default ends the process
  // with no clean-up; ignored, the write fails and Xlib reports the lost connection instead.
  std::signal(SIGPIPE, SIG_IGN);
  const char* name = XDisplayName(nullptr);
  errno = 0;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    const int cause = errno;
    error = std::string("cannot open the X display \"") + (name ? name : "") + "\"";
    // Xlib tells no reason; one of the process's own, such as its descriptors all in use, is
    // left in errno by the call that failed.
    if (cause == EMFILE || cause == ENFILE || cause == ENOMEM)
      error += std::string(": ") + std::strerror(cause);
    return nullptr;
  }
  if (openConnections++ == 0) {
    previousErrorHandler = XSetErrorHandler(IgnoreError);
    previousIoErrorHandler = XSetIOErrorHandler(QuietIoError);
  }
  std::unique_ptr<Connection> connection(new Connection(display));
  XSetIOErrorExitHandler(display, &Connection::ConnectionLost, connection.get());
  if (!connection->ChooseVisual(error)) return nullptr;
  connection->InternAtoms();
  return connection;
}

Connection::~Connection() {
  if (lost_) {
    // Closing runs every extension's close hook, and those of libXext set up on a connection
    // already lost (a query of DPMS registers the generic event extension's records, whose own
    // queries then fail) walk records freed by then. Only the socket is let go; the display's
    // memory is kept to the end of the process.
    close(ConnectionNumber(display_));
    static auto* const lost = new std::vector<Display*>;  // never destroyed: still reachable
    lost->push_back(display_);
  } else {
    if (ownColormap_) XFreeColormap(display_, colormap_);
    XCloseDisplay(display_);
  }
  if (--openConnections == 0) {
    XSetErrorHandler(previousErrorHandler);
    XSetIOErrorHandler(previousIoErrorHandler);
  }
}

void Connection::ConnectionLost(Display*, void* self) {
  auto* connection = static_cast<Connection*>(self);
  if (!connection->lost_)
    std::fprintf(stderr, "%s: lost the connection to the X server\n",
                 program_invocation_short_name);
  connection->lost_ = true;
}

void Connection::MarkLost() {
  lost_ = true;
}

bool Connection::ChooseVisual(std::string& error) {
  int screen = DefaultScreen(display_);
  visual_ = DefaultVisual(display_, screen);
  depth_ = DefaultDepth(display_, screen);
  colormap_ = DefaultColormap(display_, screen);
  if (FitsOurPixels(display_, visual_, depth_)) return true;
  XVisualInfo info;
  if (XMatchVisualInfo(display_, screen, 24, TrueColor, &info) &&
      FitsOurPixels(display_, info.visual, 24)) {
    visual_ = info.visual;
    depth_ = 24;
    colormap_ = XCreateColormap(display_, root_, visual_, AllocNone);
    ownColormap_ = true;
    return true;
  }
  if (Fits16(display_, visual_, depth_)) {
    pixel16_.emplace(visual_->red_mask, visual_->green_mask, visual_->blue_mask);
    return true;
  }
  error = "the X display offers no TrueColor visual of 24 or 16 bits";
  return false;
}

unsigned long Connection::NativePixel(std::uint32_t rgb) const {
  return pixel16_ ? pixel16_->Convert(rgb) : rgb;
}

void Connection::InternAtoms() {
  struct Name {
    const char* text;
    Atom Atoms::*member;
  };
  static constexpr Name kNames[] = {
      {"WM_PROTOCOLS", &Atoms::wmProtocols},
      {"WM_DELETE_WINDOW", &Atoms::wmDeleteWindow},
      {"UTF8_STRING", &Atoms::utf8String},
      {"_NET_WM_NAME", &Atoms::netWmName},
      {"_NET_WM_ICON_NAME", &Atoms::netWmIconName},
      {"_NET_WM_PID", &Atoms::netWmPid},
      {"_NET_WM_ICON", &Atoms::netWmIcon},
      {"_NET_WM_STATE", &Atoms::netWmState},
      {"_NET_WM_STATE_ABOVE", &Atoms::netWmStateAbove},
      {"_NET_SUPPORTING_WM_CHECK", &Atoms::netSupportingWmCheck},
      {"_NET_ACTIVE_WINDOW", &Atoms::netActiveWindow},
      {"_MOTIF_WM_HINTS", &Atoms::motifWmHints},
      // Not used here, but by Xlib's XSetWMProperties: interned now, it is in Xlib's cache.
      {"WM_LOCALE_NAME", &Atoms::wmLocaleName},
  };
  constexpr int kCount = sizeof(kNames) / sizeof(kNames[0]);
  char* names[kCount];
  Atom atoms[kCount];
  for (int i = 0; i < kCount; ++i)
    names[i] = const_cast<char*>(kNames[i].text);
  if (!XInternAtoms(display_, names, kCount, False, atoms)) return;
  for (int i = 0; i < kCount; ++i)
    atoms_.*kNames[i].member = atoms[i];
}

bool Connection::StartShmProbe(XShmSegmentInfo& probe) {
  if (!IsLocalDisplay(DisplayString(display_)) || !XShmQueryExtension(display_)) return false;
  // A server that shares no memory with us (another host, another IPC namespace) refuses the
  // attach, so try one small segment before trusting the extension.
  probe.shmid = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
  if (probe.shmid < 0) return false;
  probe.shmaddr = static_cast<char*>(shmat(probe.shmid, nullptr, 0));
  if (probe.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(probe.shmid, IPC_RMID, nullptr);
    return false;
  }
  probe.readOnly = True;
  BeginTrap();
  XShmAttach(display_, &probe);
  return true;
}

void Connection::ProbeExtensions() {
  if (probed_ || lost_) return;
  probed_ = true;
  // The trial attach goes out unanswered; RandR's round trips then answer for it too, so that
  // probing waits for the server once less.
  XShmSegmentInfo probe{};
  bool probing = StartShmProbe(probe);
  ProbeRandr();
  if (probing) FinishShmProbe(probe);
}

bool Connection::ShmUsable() {
  ProbeExtensions();
  return shmUsable_;
}

void Connection::FollowScreenChanges() {
  ProbeExtensions();
  if (!randr_ || screenChangeType_ >= 0 || lost_) return;
  XRRSelectInput(display_, root_, RRScreenChangeNotifyMask);
  screenChangeType_ = randrEventBase_ + RRScreenChangeNotify;
}

void Connection::FinishShmProbe(XShmSegmentInfo& probe) {
  shmUsable_ = !EndTrap();
  // The server has its own mapping: ours can go before it handles the detach.
  if (shmUsable_) XShmDetach(display_, &probe);
  shmdt(probe.shmaddr);
  shmctl(probe.shmid, IPC_RMID, nullptr);
}

void Connection::ProbeRandr() {
  int eventBase = 0;
  int errorBase = 0;
  if (!XRRQueryExtension(display_, &eventBase, &errorBase)) return;
  int major = 0;
  int minor = 0;
  if (!XRRQueryVersion(display_, &major, &minor)) return;
  randr_ = true;
  randrMonitors_ = major > 1 || (major == 1 && minor >= 5);
  randrEventBase_ = eventBase;
}

bool Connection::XWayland() {
  if (xwayland_) return *xwayland_;
  xwayland_ = false;
  ProbeExtensions();
  if (!randr_ || lost_) return false;
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, root_);
  if (!resources) return false;
  if (resources->noutput > 0) {
    if (XRROutputInfo* output = XRRGetOutputInfo(display_, resources, resources->outputs[0])) {
      xwayland_ = std::string_view(output->name, static_cast<std::size_t>(output->nameLen))
                      .starts_with("XWAYLAND");
      XRRFreeOutputInfo(output);
    }
  }
  XRRFreeScreenResources(resources);
  return *xwayland_;
}

bool Connection::CanDrawIn(const Visual* visual, int depth) const {
  if (depth != depth_) return false;
  if (!pixel16_) return FitsOurPixels(display_, visual, depth);
  return Fits16(display_, visual, depth) && visual->red_mask == visual_->red_mask &&
         visual->green_mask == visual_->green_mask && visual->blue_mask == visual_->blue_mask;
}

void Connection::ScreenChanged(XEvent& event) {
  // Keeps DisplayWidth/DisplayHeight in step with the server.
  XRRUpdateConfiguration(&event);
}

TRect Connection::ScreenRect() const {
  int screen = DefaultScreen(display_);
  return TRect{0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

TRect Connection::PrimaryMonitorRect() {
  ProbeExtensions();
  if (!randrMonitors_ || lost_) return ScreenRect();
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(display_, root_, True, &count);
  if (!monitors || count <= 0) {
    if (monitors) XRRFreeMonitors(monitors);
    return ScreenRect();
  }
  // Without a monitor marked primary the first one stands in for it.
  const XRRMonitorInfo* primary = &monitors[0];
  for (int i = 0; i < count; ++i)
    if (monitors[i].primary) primary = &monitors[i];
  TRect rect{primary->x, primary->y, primary->x + primary->width, primary->y + primary->height};
  XRRFreeMonitors(monitors);
  return rect.IsEmpty() ? ScreenRect() : rect;
}

bool Connection::WindowManagerRunning() const {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  bool running = false;
  if (XGetWindowProperty(display_, root_, atoms_.netSupportingWmCheck, 0, 1, False, XA_WINDOW,
                         &type, &format, &count, &after, &data) == Success &&
      data) {
    running = type == XA_WINDOW && format == 32 && count == 1;
  }
  if (data) XFree(data);
  return running;
}

void Connection::BeginTrap() {
  // Errors of earlier requests must not count: wait for them unless all are answered already.
  if (NextRequest(display_) - 1 != LastKnownRequestProcessed(display_)) XSync(display_, False);
  trapDisplay = display_;
  trappedErrors = 0;
}

bool Connection::EndTrap() {
  // A reply to a later request has come already: every error before it has been seen.
  if (NextRequest(display_) - 1 != LastKnownRequestProcessed(display_)) XSync(display_, False);
  trapDisplay = nullptr;
  return trappedErrors != 0;
}

}  // namespace platform::x11
