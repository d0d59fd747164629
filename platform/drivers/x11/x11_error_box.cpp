/*
 * Shows a message in a small window of its own and blocks in a private event loop until it is
 * dismissed. The text is converted to Latin-1, wrapped and measured once, and that one layout then
 * sizes the window, places the drawing and tests the clicks, so the three cannot disagree. The
 * loop takes the box's events out of the shared queue, redraws or decides to end, and sleeps on
 * the connection's descriptor in between. On the way out the keyboard focus goes back to the
 * window that had it before the box was mapped.
 */
#include "platform/drivers/x11/x11_error_box.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/drivers/driver.h"
#include "platform/drivers/x11/x11_hints.h"
#include "platform/drivers/x11/x11_latin1.h"

namespace platform::x11 {

namespace {

constexpr int kMargin = 16;
constexpr int kMaxTextWidth = 480;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr unsigned long kFace = 0xF0F0F0;
constexpr unsigned long kInk = 0x000000;

// Breaks the text into lines at its newlines, and at spaces where a line gets too wide.
std::vector<std::string> WrapLines(XFontStruct* font, const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Running up to and including text.size() gives empty text one empty line, and "a\n" the two
  // lines "a" and "".
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string paragraph = text.substr(start, end - start);
    std::string line;
    std::size_t at = 0;
    while (at <= paragraph.size()) {
      std::size_t space = paragraph.find(' ', at);
      if (space == std::string::npos) space = paragraph.size();
      std::string word = paragraph.substr(at, space - at);
      std::string longer = line.empty() ? word : line + ' ' + word;
      // A line's first word is taken without measuring, so a single word wider than kMaxTextWidth
      // stays whole and makes the box wider than the limit.
      if (!line.empty() &&
          XTextWidth(font, longer.data(), static_cast<int>(longer.size())) > kMaxTextWidth) {
        lines.push_back(line);
        line = word;
      } else {
        line = longer;
      }
      at = space + 1;
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

struct Layout {
  std::vector<std::string> lines;
  int lineHeight = 0;
  int width = 0;
  int height = 0;
  XRectangle button{};
};

Layout Arrange(XFontStruct* font, const std::string& text) {
  Layout layout;
  layout.lines = WrapLines(font, text);
  layout.lineHeight = font->ascent + font->descent + 2;
  int textWidth = 0;
  for (const std::string& line : layout.lines)
    textWidth = std::max(textWidth, XTextWidth(font, line.data(), static_cast<int>(line.size())));
  // Short texts still get 200 pixels, so the box is at least 200 + 2 * 16 = 232 wide.
  layout.width = std::max(textWidth, 200) + 2 * kMargin;
  int textHeight = static_cast<int>(layout.lines.size()) * layout.lineHeight;
  // The margins lie above the text, between text and button, and below the button. Two lines of 15
  // pixels give 16 + 30 + 16 + 26 + 16 = 104, with the button's top at 62.
  layout.height = kMargin + textHeight + kMargin + kButtonHeight + kMargin;
  layout.button =
      XRectangle{static_cast<short>((layout.width - kButtonWidth) / 2),
                 static_cast<short>(kMargin + textHeight + kMargin), kButtonWidth, kButtonHeight};
  return layout;
}

void Draw(Display* display, Window window, GC gc, XFontStruct* font, const Layout& layout) {
  XSetForeground(display, gc, kInk);
  // XDrawString places text by its baseline, so the first line starts one ascent below the margin.
  int y = kMargin + font->ascent;
  for (const std::string& line : layout.lines) {
    XDrawString(display, window, gc, kMargin, y, line.data(), static_cast<int>(line.size()));
    y += layout.lineHeight;
  }
  const XRectangle& b = layout.button;
  // X outlines reach one pixel beyond the given width and height; taking one off keeps the frame
  // inside the area that Dismisses accepts.
  XDrawRectangle(display, window, gc, b.x, b.y, b.width - 1, b.height - 1);
  static constexpr char kOk[] = "OK";
  int okWidth = XTextWidth(font, kOk, 2);
  XDrawString(display, window, gc, b.x + (b.width - okWidth) / 2,
              b.y + (b.height + font->ascent - font->descent) / 2, kOk, 2);
}

// True when the event ends the box.
bool Dismisses(const XEvent& event, const Layout& layout, const Atoms& atoms) {
  switch (event.type) {
    case KeyPress: {
      // Index 0 is the unshifted symbol, so held modifiers don't matter. The cast is there because
      // Xlib takes a non-const pointer.
      KeySym key = XLookupKeysym(const_cast<XKeyEvent*>(&event.xkey), 0);
      return key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space;
    }
    case ButtonRelease: {
      // The right and bottom edges are exclusive: a button at x 76 and 80 wide accepts 76 to 155.
      const XRectangle& b = layout.button;
      return event.xbutton.button == Button1 && event.xbutton.x >= b.x &&
             event.xbutton.x < b.x + b.width && event.xbutton.y >= b.y &&
             event.xbutton.y < b.y + b.height;
    }
    case ClientMessage:
      return event.xclient.message_type == atoms.wmProtocols &&
             static_cast<Atom>(event.xclient.data.l[0]) == atoms.wmDeleteWindow;
    default:
      return false;
  }
}

// Predicate for XCheckIfEvent; the pointer argument carries the address of the caller's Window,
// not the id itself.
Bool IsFor(Display*, XEvent* event, XPointer window) {
  return event->xany.window == *reinterpret_cast<Window*>(window);
}

}  // namespace

void RunErrorBox(Connection& connection, std::string_view caption, std::string_view text,
                 bool aboveAll) {
  Display* display = connection.Get();
  XFontStruct* font =
      XLoadQueryFont(display, "-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso8859-1");
  if (!font) font = XLoadQueryFont(display, "fixed");
  if (!font) return;  // the message went to stderr already
  Layout layout = Arrange(font, ToLatin1(text));

  WindowStyle style;
  style.caption = std::string(caption);
  style.frame = FrameStyle::Dialog;
  style.stayOnTop = true;
  TRect monitor = connection.PrimaryMonitorRect();
  // Centred on the primary monitor: a 232-wide box on a monitor 1920 wide starting at 0 spans 844
  // to 1076.
  style.bounds.left = monitor.left + (monitor.Width() - layout.width) / 2;
  style.bounds.top = monitor.top + (monitor.Height() - layout.height) / 2;
  style.bounds.right = style.bounds.left + layout.width;
  style.bounds.bottom = style.bounds.top + layout.height;

  XSetWindowAttributes attributes{};
  attributes.background_pixel = kFace;
  // Border pixel and colormap are given explicitly because a visual or depth that differs from the
  // root's cannot inherit them; the server would refuse the window.
  attributes.border_pixel = 0;
  attributes.colormap = connection.GetColormap();
  // Override-redirect keeps the window manager from intercepting the map, so the box appears
  // directly.
  attributes.override_redirect = aboveAll;
  attributes.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask;
  Window box = XCreateWindow(
      display, connection.Root(), style.bounds.left, style.bounds.top,
      static_cast<unsigned>(layout.width), static_cast<unsigned>(layout.height), 0,
      connection.Depth(), InputOutput, connection.GetVisual(),
      CWBackPixel | CWBorderPixel | CWColormap | CWOverrideRedirect | CWEventMask, &attributes);
  SetWindowProperties(connection, box, style, {});
  XGCValues values{};
  values.font = font->fid;
  values.graphics_exposures = False;
  GC gc = XCreateGC(display, box, GCFont | GCGraphicsExposures, &values);

  Window previousFocus = None;
  int previousRevert = 0;
  // Read before the box is mapped, since mapping may already move the focus.
  XGetInputFocus(display, &previousFocus, &previousRevert);
  XMapRaised(display, box);
  if (aboveAll || !connection.WindowManagerRunning())
    XSetInputFocus(display, box, RevertToPointerRoot, CurrentTime);

  // Looking through the queue for the box's events also reads what the server has sent.
  for (bool done = false; !done && !connection.Lost();) {
    XEvent event;
    while (!done && XCheckIfEvent(display, &event, IsFor, reinterpret_cast<XPointer>(&box))) {
      // A count of 0 marks the last Expose of a series, so one full redraw serves them all.
      if (event.type == Expose && event.xexpose.count == 0) Draw(display, box, gc, font, layout);
      done = Dismisses(event, layout, connection.GetAtoms());
    }
    if (done) break;
    // Pending requests have to be on their way before poll, which waits without a time limit.
    XFlush(display);
    pollfd ready{connection.Fd(), POLLIN, 0};
    // A signal merely sends the loop round again, with revents still 0; another failure ends the
    // box through the normal cleanup.
    if (poll(&ready, 1, -1) < 0 && errno != EINTR) break;
    if (ready.revents & (POLLERR | POLLHUP | POLLNVAL)) connection.MarkLost();
  }

  // Everything below sends requests, which a lost connection can no longer carry.
  if (connection.Lost()) return;
  XFreeGC(display, gc);
  XDestroyWindow(display, box);
  XFreeFont(display, font);
  // The window that had the keyboard gets it back (a grab keeps sending it keys regardless).
  if (previousFocus != None && previousFocus != PointerRoot) {
    // That window may have been destroyed or unmapped while the box was up, and the server answers
    // such a request with an error.
    connection.BeginTrap();
    XSetInputFocus(display, previousFocus, previousRevert, CurrentTime);
    connection.EndTrap();
  }
  XFlush(display);
}

}  // namespace platform::x11
