/*
 * Describes a window to the window manager by writing properties on it. SetWindowProperties writes
 * the whole set and calls SetSizeHints and SetCaption for their parts, which can also be called
 * alone when bounds or title change. Text goes out twice, as Latin-1 for the older properties and
 * as UTF-8 for the newer ones. Data in 32-bit format is handed over as longs, because that is how
 * Xlib reads it even where a long has 64 bits.
 */
#include "platform/drivers/x11/x11_hints.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/drivers/x11/x11_latin1.h"

namespace platform::x11 {

namespace {

// _MOTIF_WM_HINTS, the one frame description most window managers read.
struct MotifHints {
  // The fields are sent as they lie in memory, as five longs, so their order and type must not
  // change.
  unsigned long flags;
  unsigned long functions;
  unsigned long decorations;
  long inputMode;
  unsigned long status;
};
constexpr unsigned long kMotifFunctions = 1ul << 0;
constexpr unsigned long kMotifDecorations = 1ul << 1;
constexpr unsigned long kFuncResize = 1ul << 1;
constexpr unsigned long kFuncMove = 1ul << 2;
constexpr unsigned long kFuncClose = 1ul << 5;
constexpr unsigned long kDecorBorder = 1ul << 1;
constexpr unsigned long kDecorResize = 1ul << 2;
constexpr unsigned long kDecorTitle = 1ul << 3;
constexpr unsigned long kDecorMenu = 1ul << 4;

// Minimise and maximise are never offered; the close box only with a system menu.
MotifHints FrameHints(const WindowStyle& style) {
  // The flags say which fields count. A sizeable frame with a system menu ends up with functions 4
  // + 32 + 2 = 38 and decorations 2 + 4 + 8 + 16 = 30.
  MotifHints hints{kMotifFunctions | kMotifDecorations, kFuncMove, 0, 0, 0};
  if (style.systemMenu) hints.functions |= kFuncClose;
  switch (style.frame) {
    case FrameStyle::Dialog:
      hints.decorations = kDecorBorder | kDecorTitle | (style.systemMenu ? kDecorMenu : 0);
      break;
    case FrameStyle::Sizeable:
      hints.functions |= kFuncResize;
      hints.decorations =
          kDecorBorder | kDecorResize | kDecorTitle | (style.systemMenu ? kDecorMenu : 0);
      break;
    // The decorations flag is still set, so the 0 is an explicit request for no frame, not a
    // missing preference.
    default:  // frameless: no decorations at all
      break;
  }
  return hints;
}

void SetUtf8(Connection& connection, Window window, Atom property, std::string_view text) {
  // Format 8 counts bytes and the length is passed along, so the view needs no terminator.
  XChangeProperty(connection.Get(), window, property, connection.GetAtoms().utf8String, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
}

void SetLatin1(Connection& connection, Window window, Atom property, const std::string& text) {
  XChangeProperty(connection.Get(), window, property, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
}

}  // namespace

void SetWindowProperties(Connection& connection, Window window, const WindowStyle& style,
                         const std::vector<unsigned long>& icon) {
  Display* display = connection.Get();
  const Atoms& atoms = connection.GetAtoms();

  // The class hint names the program the way window managers group and match it: the
  // executable's name as the instance, and the class the program asked for, else that name
  // capitalised.
  std::string name = program_invocation_short_name;
  std::string className = style.windowClass;
  if (className.empty()) {
    className = name;
    // An empty name has no first character to capitalise.
    if (!className.empty())
      className[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(className[0])));
  }
  // The hint merely points into the two strings, which must stay alive and unchanged until
  // XSetWMProperties has used them.
  XClassHint classHint{name.data(), className.data()};

  XWMHints wmHints{};
  wmHints.flags = InputHint | StateHint;
  // Tells the window manager that the window expects it to hand over the keyboard focus.
  wmHints.input = True;
  wmHints.initial_state = NormalState;

  // Also sets WM_CLIENT_MACHINE, which _NET_WM_PID needs beside it.
  XSetWMProperties(display, window, nullptr, nullptr, nullptr, 0, nullptr, &wmHints, &classHint);
  // Names and size hints were passed as null above, so they are set here and in the next call.
  SetSizeHints(connection, window, style.bounds, HasFixedSize(style.frame));
  SetCaption(connection, window, style.caption);

  // Widened to long because Xlib reads one long for one 32-bit element; a pointer to a plain int
  // could make it read past the value.
  long pid = getpid();
  XChangeProperty(display, window, atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  // With this protocol listed, closing the window arrives as a client message, which the error
  // box's Dismisses recognises, instead of the manager cutting the client off.
  Atom protocols[] = {atoms.wmDeleteWindow};
  XSetWMProtocols(display, window, protocols, 1);

  MotifHints motif = FrameHints(style);
  XChangeProperty(display, window, atoms.motifWmHints, atoms.motifWmHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&motif), 5);
  // Writing the state directly works before the window is mapped; afterwards the window manager
  // owns this property and changes have to be requested from it.
  if (style.stayOnTop) {
    Atom above = atoms.netWmStateAbove;
    XChangeProperty(display, window, atoms.netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&above), 1);
  }
  if (!icon.empty())
    XChangeProperty(display, window, atoms.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.data()),
                    static_cast<int>(icon.size()));
}

void SetCaption(Connection& connection, Window window, std::string_view utf8) {
  const Atoms& atoms = connection.GetAtoms();
  // Characters outside Latin-1 turn into '?' here; managers that read the UTF-8 properties still
  // show them.
  std::string latin1 = ToLatin1(utf8);
  SetLatin1(connection, window, XA_WM_NAME, latin1);
  SetLatin1(connection, window, XA_WM_ICON_NAME, latin1);
  SetUtf8(connection, window, atoms.netWmName, utf8);
  SetUtf8(connection, window, atoms.netWmIconName, utf8);
}

void SetSizeHints(Connection& connection, Window window, const TRect& bounds, bool fixedSize) {
  XSizeHints hints{};
  // Static gravity: the position is the client area's own, whatever frame the manager adds.
  hints.flags = USPosition | PPosition | USSize | PSize | PWinGravity;
  hints.x = bounds.left;
  hints.y = bounds.top;
  // X has no windows of zero size, so empty bounds become 1 by 1.
  hints.width = std::max(bounds.Width(), 1);
  hints.height = std::max(bounds.Height(), 1);
  hints.win_gravity = StaticGravity;
  // Equal minimum and maximum leave no room for resizing: bounds of 232 by 104 allow exactly that
  // size.
  if (fixedSize) {
    hints.flags |= PMinSize | PMaxSize;
    hints.min_width = hints.max_width = hints.width;
    hints.min_height = hints.max_height = hints.height;
  }
  XSetWMNormalHints(connection.Get(), window, &hints);
}

}  // namespace platform::x11
