#pragma once

#include "platform/drivers/x11/x11_xlib.h"

#include <X11/extensions/XShm.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/base/types.h"
#include "platform/drivers/x11/x11_pixel16.h"

namespace platform::x11 {

// The atoms the driver speaks, interned once per connection.
struct Atoms {
  Atom wmProtocols = None;
  Atom wmDeleteWindow = None;
  Atom utf8String = None;
  Atom netWmName = None;
  Atom netWmIconName = None;
  Atom netWmPid = None;
  Atom netWmIcon = None;
  Atom netWmState = None;
  Atom netWmStateAbove = None;
  Atom netSupportingWmCheck = None;
  Atom netActiveWindow = None;
  Atom motifWmHints = None;
  Atom wmLocaleName = None;
};

// One connection to the X server: the display, the visual our pixels fit, the extensions we
// use, and the error handling that keeps a protocol error or a lost server from ending the
// process. After the connection is lost every Xlib call returns at once; Lost() tells.
class Connection {
 public:
  // nullptr and a one-line reason when the display cannot be opened or does not fit.
  static std::unique_ptr<Connection> Open(std::string& error);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Display* Get() const { return display_; }
  int Fd() const { return ConnectionNumber(display_); }
  Window Root() const { return root_; }
  Visual* GetVisual() const { return visual_; }
  int Depth() const { return depth_; }
  Colormap GetColormap() const { return colormap_; }
  // On a display of 16 bits a pixel, the layout our pixels are converted to as they are put;
  // nullptr where they go as they are.
  const Pixel16Format* Pixel16() const { return pixel16_ ? &*pixel16_ : nullptr; }
  // The server's pixel value for one of ours (0x00RRGGBB), as a window background or a GC's
  // colour takes it.
  unsigned long NativePixel(std::uint32_t rgb) const;
  const Atoms& GetAtoms() const { return atoms_; }

  bool Lost() const { return lost_; }
  // Marks the connection dead when the socket reports a hang-up Xlib has not noticed.
  void MarkLost();

  // MIT-SHM, when the server offers it and can attach our segments (a local server). The
  // extensions are asked about at their first use (the first window made), not as the
  // connection opens: a host's window or a run that ends early may need neither.
  bool ShmUsable();
  // Whether our pixels can be put into a window of this visual and depth: the depth of our own
  // windows, and a visual that lays pixels out as theirs.
  bool CanDrawIn(const Visual* visual, int depth) const;
  // The RandR event that reports a changed screen size; -1 without RandR or before
  // FollowScreenChanges.
  int ScreenChangeType() const { return screenChangeType_; }
  // Asks for that event, once: from the first window shown or adopted on.
  void FollowScreenChanges();
  void ScreenChanged(XEvent& event);

  TRect ScreenRect() const;
  TRect PrimaryMonitorRect();
  bool WindowManagerRunning() const;
  // Whether the server is XWayland, which names its RandR outputs XWAYLAND0, XWAYLAND1...
  // Asked for on first use only, so starting costs no round trips for it.
  bool XWayland();

  // Counts the protocol errors caused by the requests made between BeginTrap and EndTrap;
  // EndTrap waits for the server, unless a reply has answered for all of them already, and
  // returns whether there were any.
  void BeginTrap();
  bool EndTrap();

 private:
  explicit Connection(Display* display);
  bool ChooseVisual(std::string& error);
  void InternAtoms();
  // The trial attach that tells whether the server can read our segments: sent by the start,
  // its answer awaited by the finish (which runs only when the start returned true).
  bool StartShmProbe(XShmSegmentInfo& probe);
  void FinishShmProbe(XShmSegmentInfo& probe);
  void ProbeRandr();
  // Both of the above, once.
  void ProbeExtensions();
  static void ConnectionLost(Display* display, void* self);

  Display* display_ = nullptr;
  Window root_ = None;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  Colormap colormap_ = None;
  bool ownColormap_ = false;
  std::optional<Pixel16Format> pixel16_;
  Atoms atoms_;
  bool lost_ = false;
  bool probed_ = false;
  bool shmUsable_ = false;
  bool randr_ = false;
  bool randrMonitors_ = false;
  int randrEventBase_ = 0;
  int screenChangeType_ = -1;
  std::optional<bool> xwayland_;
};

}  // namespace platform::x11
