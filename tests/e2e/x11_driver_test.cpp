// The X11 driver inside the test process, against the test's own X server, driven by xdotool:
// what is its own (window-manager hints, grabs, exposure, other clients); what every driver does
// is in the driver contract (tests/contract/, instantiated in x11_contract.cpp).

#include "platform/drivers/x11/x11_driver.h"
#include "platform/core/driver.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/pixel_buffer.h"
#include "tests/support/pattern_pixels.h"
#include "tests/support/process_wakeups.h"

namespace {
// Xlib's headers make None a macro, so the enumerator is named before they come in.
constexpr platform::FrameStyle kFrameless = platform::FrameStyle::None;
}  // namespace

#include "tests/e2e/xvfb_fixture.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>

namespace e2e {
namespace {

using platform::FrameStyle;
using platform::Micros;
using platform::PixelBuffer;
using platform::TMsg;
using platform::TPoint;
using platform::TRect;
using platform::WindowId;
using platform::WindowStyle;
namespace wm = platform::wm;
namespace vk = platform::vk;
namespace mk = platform::mk;

// What the driver hands back, recorded in order.
struct Recorder final : platform::DriverEvents {
  // The arguments of one WindowActivated call. The loss for one window and the gain for the next
  // are separate entries, so a test can check their order.
  struct Activation {
    WindowId window;
    bool active;
  };
  struct Resize {
    WindowId window;
    int width, height;
  };
  // Grows over the whole test. A test clears it before an input whose messages it wants to see
  // alone, since Find would otherwise return an older match.
  std::vector<TMsg> messages;
  std::vector<Activation> activations;
  std::vector<Resize> resizes;
  std::vector<WindowId> deactivations;
  int screenChanges = 0;
  std::vector<WindowId> hiddenByOther;
  std::vector<WindowId> destroyedByOther;

  void PostMessage(const TMsg& msg) override { messages.push_back(msg); }
  void WindowActivated(WindowId window, bool active) override {
    activations.push_back({window, active});
  }
  void WindowResized(WindowId window, int width, int height) override {
    resizes.push_back({window, width, height});
  }
  void ApplicationDeactivated(WindowId window) override { deactivations.push_back(window); }
  void ScreenChanged() override { ++screenChanges; }
  void WindowHiddenByOther(WindowId window) override { hiddenByOther.push_back(window); }
  void WindowDestroyedByOther(WindowId window) override { destroyedByOther.push_back(window); }

  // Returns the first match at or after index from, or null if there is none. The pointer goes
  // into the vector, so it must not be kept across a Pump, which may append and reallocate, or
  // across a clear.
  const TMsg* Find(std::uint16_t message, std::size_t from = 0) const {
    for (std::size_t i = from; i < messages.size(); ++i)
      if (messages[i].message == message) return &messages[i];
    return nullptr;
  }
};

// Compares only within rect, whose right and bottom are exclusive and which must lie inside the
// buffer. The shot must be of the whole window: one of another size is a mismatch, not an error,
// so a PumpUntil on this simply tries again.
bool SameInside(const Shot& shot, const PixelBuffer& pixels, const TRect& rect) {
  if (shot.width != pixels.Width() || shot.height != pixels.Height()) return false;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x)
      if (shot.At(x, y) != pixels.Row(y)[x]) return false;
  return true;
}

class X11DriverTest : public XvfbTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp only returns from that function. The macro stops here too,
    // before a driver is opened with no server to talk to.
    ASSERT_NO_FATAL_FAILURE(XvfbTest::SetUp());
    // Must come before the driver is opened, which learns its display from the environment and
    // takes no name as an argument.
    setenv("DISPLAY", DisplayName().c_str(), 1);
    std::string error;
    driver_ = platform::OpenX11Driver(error);
    ASSERT_TRUE(driver_) << error;
  }
  void TearDown() override {
    // The driver goes before the base fixture is torn down, so that it closes its windows and
    // connection while what it stands on is still there. After a test that has already reset it
    // this does nothing.
    driver_.reset();
    XvfbTest::TearDown();
  }

  // Another client's connection holding the pointer's grab and, with `keyboard`, the keyboard's;
  // nullptr (with the failure said) where it cannot.
  Display* AnotherHoldingGrabs(bool keyboard) {
    Display* other = XOpenDisplay(DisplayName().c_str());
    EXPECT_NE(other, nullptr);
    if (!other) return nullptr;
    const bool held =
        (!keyboard || XGrabKeyboard(other, DefaultRootWindow(other), False, GrabModeAsync,
                                    GrabModeAsync, CurrentTime) == GrabSuccess) &&
        XGrabPointer(other, DefaultRootWindow(other), False, PointerMotionMask, GrabModeAsync,
                     GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    EXPECT_TRUE(held) << "the other client could not take the grabs";
    if (!held) {
      XCloseDisplay(other);
      return nullptr;
    }
    XSync(other, False);
    return other;
  }

  WindowId Create(FrameStyle frame, bool exclusive, TRect bounds, PixelBuffer& pixels,
                  std::string caption = "Trelvo Test", WindowId over = 0) {
    WindowStyle style;
    style.over = over;
    style.caption = std::move(caption);
    style.bounds = bounds;
    style.frame = frame;
    style.stayOnTop = exclusive;
    style.exclusive = exclusive;
    style.icon = &icon_;
    pixels.Reset(bounds.Width(), bounds.Height(), 0);
    WindowId id = driver_->CreateNativeWindow(style, pixels);
    // Pumping sends the requests; the server has them once the properties show.
    EXPECT_TRUE(
        PumpUntil([&] { return !LongProperty(static_cast<Window>(id), "_NET_WM_PID").empty(); }));
    return id;
  }

  // Two pixels, red then blue, in 0x00BBGGRR.
  platform::TBitmap icon_{2, 1, {0x0000FF, 0xFF0000}};

  // Pumps until the condition holds; false when it never did within the bound.
  bool PumpUntil(const std::function<bool()>& condition, milliseconds bound = 5s) {
    // The bound is turned into microseconds on the driver's own clock, the one Pump takes its
    // deadlines from: 5 s becomes 5000000.
    Micros end =
        driver_->Now() + std::chrono::duration_cast<std::chrono::microseconds>(bound).count();
    // The condition is tested before the first Pump, so one that holds already returns without
    // handling any event.
    while (!condition()) {
      if (driver_->Now() >= end) return false;
      // Each Pump sleeps 10 ms at most, because many conditions ask the server and become true
      // without an event that would wake the driver. Pump returning false means the connection is
      // gone: no later round could help, so the condition gets one last look.
      if (!driver_->Pump(driver_->Now() + 10000, events_)) return condition();
    }
    return true;
  }

  // Shows the window and waits until the server has it on screen.
  void Show(WindowId window) {
    // IsViewable, unlike a mapped state alone, means the window can really be seen. The ASSERT
    // returns only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    driver_->SetWindowVisible(window, true);
    ASSERT_TRUE(PumpUntil([&] { return Attributes(window).map_state == IsViewable; }));
  }

  std::unique_ptr<platform::Driver> driver_;
  // Handed to every Pump, so it gathers events from all PumpUntil calls of a test, those inside
  // Create and Show included.
  Recorder events_;
};

TEST_F(X11DriverTest, DialogTellsTheWindowManagerWhatItIs) {
  PixelBuffer pixels;
  // Edges, not sizes: 516 - 300 is 216 wide and 295 - 200 is 95 high, the numbers checked below.
  TRect bounds{300, 200, 516, 295};
  // WM_NAME is Latin-1: the check mark has no place there, the accented letter has.
  WindowId id = Create(FrameStyle::Dialog, false, bounds, pixels, "R\u00e9glages \u2713");
  ASSERT_NE(id, 0u);
  Window window = static_cast<Window>(id);
  EXPECT_EQ(Attributes(window).map_state, IsUnmapped) << "created hidden";
  EXPECT_FALSE(Attributes(window).override_redirect);

  EXPECT_EQ(StringProperty(window, "_NET_WM_NAME"), "R\u00e9glages \u2713");
  // The accented letter is the single byte E9 in Latin-1, and the check mark becomes a question
  // mark. _NET_WM_NAME is UTF-8 and keeps both.
  EXPECT_EQ(StringProperty(window, "WM_NAME"), "R\xe9glages ?");
  std::string name = program_invocation_short_name;
  std::string className = name;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char may hold.
  className[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(className[0])));
  // WM_CLASS is two strings in one property, the instance and then the class, each closed by a
  // zero byte. The zeros are added as single characters, since a literal would end at them.
  EXPECT_EQ(StringProperty(window, "WM_CLASS"), name + '\0' + className + '\0');
  EXPECT_EQ(LongProperty(window, "_NET_WM_PID"), std::vector<long>{getpid()});
  EXPECT_FALSE(StringProperty(window, "WM_CLIENT_MACHINE").empty());

  XSizeHints hints{};
  long supplied = 0;
  // Equal minimum and maximum sizes tell the window manager that the dialog cannot be resized.
  // USPosition marks the position as the user's choice, which window managers respect more readily
  // than a program's.
  ASSERT_TRUE(XGetWMNormalHints(X(), window, &hints, &supplied));
  EXPECT_TRUE(hints.flags & PMinSize);
  EXPECT_TRUE(hints.flags & PMaxSize);
  EXPECT_TRUE(hints.flags & USPosition);
  EXPECT_EQ(hints.min_width, 216);
  EXPECT_EQ(hints.max_width, 216);
  EXPECT_EQ(hints.min_height, 95);
  EXPECT_EQ(hints.max_height, 95);

  Atom* protocols = nullptr;
  int count = 0;
  ASSERT_TRUE(XGetWMProtocols(X(), window, &protocols, &count));
  // The client may list other protocols as well, so the test searches for this one and does not
  // compare the whole list.
  EXPECT_TRUE(std::find(protocols, protocols + count, Intern("WM_DELETE_WINDOW")) !=
              protocols + count);
  XFree(protocols);

  // Motif hints: no minimise or maximise, neither as a function nor as a decoration.
  std::vector<long> motif = LongProperty(window, "_MOTIF_WM_HINTS");
  // The property is five items: flags, functions, decorations, input mode and status. The size is
  // asserted because the next lines index into it. Bit 32 means close among the functions but
  // minimise among the decorations, hence the different masks.
  ASSERT_EQ(motif.size(), 5u);
  EXPECT_EQ(motif[1] & (8 | 16), 0) << "functions";
  EXPECT_EQ(motif[2] & (32 | 64), 0) << "decorations";
  EXPECT_NE(motif[1] & 32, 0) << "the close function stays";

  // The icon as opaque ARGB, width and height first; Xlib hands 32-bit items out as longs.
  std::vector<std::uint32_t> icon;
  for (long item : LongProperty(window, "_NET_WM_ICON"))
    icon.push_back(static_cast<std::uint32_t>(item));
  // Red and blue swap places on the way: the bitmap's 0x0000FF is red in 0x00BBGGRR and becomes
  // 0xFFFF0000 in ARGB, with the alpha byte filled in. The leading 2 and 1 are width and height.
  EXPECT_EQ(icon, (std::vector<std::uint32_t>{2, 1, 0xFFFF0000, 0xFF0000FF}));

  ASSERT_NO_FATAL_FAILURE(Show(id));
  Geometry geometry = RootGeometry(window);
  EXPECT_EQ(geometry.x, 300);
  EXPECT_EQ(geometry.y, 200);
  EXPECT_EQ(geometry.width, 216);
  EXPECT_EQ(geometry.height, 95);

  driver_->SetWindowCaption(id, "Trelvo Settings");
  EXPECT_TRUE(
      PumpUntil([&] { return StringProperty(window, "_NET_WM_NAME") == "Trelvo Settings"; }));
}

// The desktop's text scale as the driver starts with it, and as the desktop changes it later.
TEST_F(X11DriverTest, TextScaleIsTheDesktopsFromTheStartAndFollowsItsChanges) {
  SetResources("Xft.antialias: 1\nXft.dpi: 192\n");
  driver_.reset();
  std::string error;
  driver_ = platform::OpenX11Driver(error);
  ASSERT_TRUE(driver_) << error;
  EXPECT_EQ(driver_->PixelsPerInch(0), 192);
  SetResources("Xft.dpi: 144\n");
  driver_->Pump(driver_->Now(), events_);
  EXPECT_EQ(driver_->PixelsPerInch(0), 144);
}

TEST_F(X11DriverTest, ExclusiveWindowCoversTheScreenAndHoldsInputWhileShown) {
  EXPECT_EQ(driver_->ScreenRect(), (TRect{0, 0, kScreenWidth, kScreenHeight}));
  EXPECT_EQ(driver_->PrimaryMonitorRect(), (TRect{0, 0, kScreenWidth, kScreenHeight}));

  PixelBuffer pixels;
  WindowId id = Create(kFrameless, true, TRect{208, 121, 584, 327}, pixels);
  Window window = static_cast<Window>(id);
  EXPECT_TRUE(Attributes(window).override_redirect);
  // A grab by one client fails while another holds the device, so trying one from the fixture's
  // connection shows whether the driver has it.
  EXPECT_TRUE(TestCanGrabKeyboard()) << "nothing is taken before showing";

  ASSERT_NO_FATAL_FAILURE(Show(id));
  // The buffer grows before the window does, so a repaint caused by the resize finds pixels for
  // the whole new area.
  pixels.Reset(kScreenWidth, kScreenHeight, 0);
  driver_->SetWindowBounds(id, driver_->ScreenRect());
  EXPECT_TRUE(PumpUntil([&] {
    Geometry g = RootGeometry(window);
    return g.x == 0 && g.y == 0 && g.width == kScreenWidth && g.height == kScreenHeight;
  }));
  // Checked once and without waiting: showing takes the grabs itself and does not leave them to a
  // later Pump.
  EXPECT_FALSE(TestCanGrabKeyboard()) << "the shown window holds the keyboard";
  EXPECT_FALSE(TestCanGrabPointer()) << "and the pointer";

  // Every hide gives both back, and every show takes them again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    driver_->SetWindowVisible(id, false);
    // Nothing pumps the driver between the hide and this wait, so hiding has to send the release
    // to the server itself. A request left in the connection's output buffer would keep the grab,
    // and the wait would run out.
    EXPECT_TRUE(WaitUntil([&] { return TestCanGrabKeyboard(); }));
    EXPECT_TRUE(WaitUntil([&] { return TestCanGrabPointer(); }));
    ASSERT_NO_FATAL_FAILURE(Show(id));
    EXPECT_FALSE(TestCanGrabKeyboard());
  }
  // Destroying it while shown lets go as well.
  driver_->DestroyNativeWindow(id);
  // Again without a Pump: destroying must send the release just as hiding does.
  EXPECT_TRUE(WaitUntil([&] { return TestCanGrabKeyboard(); }));
  EXPECT_TRUE(WaitUntil([&] { return TestCanGrabPointer(); }));
}

// Another client's window goes below an exclusive window again, but the program's own window
// that lies over it (its message box) stays above it.
TEST_F(X11DriverTest, ExclusiveWindowIsRaisedOverOtherClientsButNotOverTheWindowOverIt) {
  PixelBuffer full;
  PixelBuffer box;
  WindowId saver = Create(kFrameless, true, TRect{0, 0, kScreenWidth, kScreenHeight}, full);
  WindowId ours =
      Create(FrameStyle::Dialog, false, TRect{400, 300, 600, 400}, box, "Trelvo Test", saver);
  ASSERT_NO_FATAL_FAILURE(Show(saver));
  ASSERT_NO_FATAL_FAILURE(Show(ours));
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  Window theirs = XCreateWindow(X(), Root(), 100, 100, 200, 200, 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWOverrideRedirect, &attributes);
  XMapRaised(X(), theirs);
  XSync(X(), False);
  auto order = [&] {
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> stack;
    if (XQueryTree(X(), Root(), &root, &parent, &children, &count))
      stack.assign(children, children + count);
    if (children) XFree(children);
    return stack;
  };
  auto at = [&](const std::vector<Window>& stack, Window w) {
    return std::ranges::find(stack, w) - stack.begin();
  };
  EXPECT_TRUE(PumpUntil([&] {
    std::vector<Window> stack = order();
    return at(stack, theirs) < at(stack, static_cast<Window>(saver)) &&
           at(stack, static_cast<Window>(saver)) < at(stack, static_cast<Window>(ours));
  })) << "theirs, then the saver, then ours, from the bottom";
  XDestroyWindow(X(), theirs);
  XSync(X(), False);
}

// Another client holds both for longer than a moment after the window shows: the window takes
// them once they are free, however late.
TEST_F(X11DriverTest, ShowingTakesTheGrabsWhenAnotherClientLetsGoOfThemLater) {
  Display* other = AnotherHoldingGrabs(/*keyboard=*/true);
  ASSERT_NE(other, nullptr);
  PixelBuffer pixels;
  WindowId id = Create(kFrameless, true, TRect{0, 0, kScreenWidth, kScreenHeight}, pixels);
  driver_->SetWindowVisible(id, true);
  const Micros letGoAt = driver_->Now() + 1500 * 1000;
  ASSERT_TRUE(PumpUntil([&] { return driver_->Now() >= letGoAt; }, 3s));
  XUngrabKeyboard(other, CurrentTime);
  XUngrabPointer(other, CurrentTime);
  XSync(other, False);
  EXPECT_TRUE(PumpUntil([&] { return !TestCanGrabKeyboard() && !TestCanGrabPointer(); }))
      << "the window took both once they were free";
  XCloseDisplay(other);
}

// A pointer grab of another client alone: the window takes the pointer as soon as the server
// gives it back, as it takes the keyboard, not at its next try. The test's own connection
// watches the crossing the release makes in the window, which the driver has by then too; one
// look without a wait, long before the next try is due, must find the pointer taken.
TEST_F(X11DriverTest, APointerGrabAnotherClientLetsGoOfIsTakenAtOnce) {
  Display* other = AnotherHoldingGrabs(/*keyboard=*/false);
  ASSERT_NE(other, nullptr);
  PixelBuffer pixels;
  WindowId id = Create(kFrameless, true, TRect{0, 0, kScreenWidth, kScreenHeight}, pixels);
  const Window window = static_cast<Window>(id);
  driver_->SetWindowVisible(id, true);
  ASSERT_TRUE(PumpUntil([&] { return Attributes(window).map_state == IsViewable; }));
  XSelectInput(X(), window, EnterWindowMask);
  XSync(X(), False);
  XUngrabPointer(other, CurrentTime);
  XSync(other, False);
  ASSERT_TRUE(WaitUntil([&] {
    XEvent event;
    while (XCheckTypedWindowEvent(X(), window, EnterNotify, &event))
      if (event.xcrossing.mode == NotifyUngrab) return true;
    return false;
  }));
  driver_->Pump(driver_->Now(), events_);
  EXPECT_FALSE(TestCanGrabPointer()) << "the pointer was not taken at its release";
  EXPECT_FALSE(TestCanGrabKeyboard());
  XCloseDisplay(other);
}

// While another client holds both, the window asks again about 20 times a second and sleeps in
// between; a loop that asks again at once wakes tens of thousands of times in the same while.
TEST_F(X11DriverTest, WhileAnotherClientHoldsTheGrabsTheDriverSleepsBetweenTries) {
  Display* other = AnotherHoldingGrabs(/*keyboard=*/true);
  ASSERT_NE(other, nullptr);
  PixelBuffer pixels;
  WindowId id = Create(kFrameless, true, TRect{0, 0, kScreenWidth, kScreenHeight}, pixels);
  driver_->SetWindowVisible(id, true);
  ASSERT_TRUE(
      PumpUntil([&] { return Attributes(static_cast<Window>(id)).map_state == IsViewable; }));
  const long before = testing_support::Wakeups(getpid());
  const Micros end = driver_->Now() + 2000 * 1000;
  while (driver_->Now() < end)
    ASSERT_TRUE(driver_->Pump(end, events_));
  const long woken = testing_support::Wakeups(getpid()) - before;
  // Each try is a sleep and a reply for each of the two grabs: about 100 wakes in 2 s.
  EXPECT_LT(woken, 400);
  XCloseDisplay(other);
}

TEST_F(X11DriverTest, DialogTakesTheKeyboardFocusWhenShownAndReportsActivation) {
  PixelBuffer first;
  PixelBuffer second;
  WindowId a = Create(FrameStyle::Dialog, false, TRect{100, 100, 300, 200}, first);
  WindowId b = Create(FrameStyle::Dialog, false, TRect{500, 400, 700, 500}, second);
  ASSERT_NO_FATAL_FAILURE(Show(a));
  ASSERT_TRUE(PumpUntil([&] { return !events_.activations.empty(); }));
  EXPECT_EQ(events_.activations.back().window, a);
  EXPECT_TRUE(events_.activations.back().active);

  // Keys go to the focused dialog even with the pointer elsewhere.
  ASSERT_TRUE(XdoTool({"mousemove", "900", "50", "key", "Return"}));
  ASSERT_TRUE(PumpUntil([&] { return events_.Find(wm::KeyUp) != nullptr; }));
  EXPECT_EQ(events_.Find(wm::KeyDown)->hwnd, a);
  EXPECT_EQ(events_.Find(wm::KeyDown)->wParam, vk::Return);

  // Drops the first dialog's own activation, so that the next two entries are the change from one
  // to the other.
  events_.activations.clear();
  ASSERT_NO_FATAL_FAILURE(Show(b));
  ASSERT_TRUE(PumpUntil([&] { return events_.activations.size() >= 2; }));
  // The order matters: the old window hears of its loss before the new one hears of its gain.
  EXPECT_EQ(events_.activations[0].window, a);
  EXPECT_FALSE(events_.activations[0].active);
  EXPECT_EQ(events_.activations[1].window, b);
  EXPECT_TRUE(events_.activations[1].active);
}

TEST_F(X11DriverTest, ManyScatteredSegmentsOverSeveralPresentsShowExactlyTheCanvas) {
  PixelBuffer pixels;
  WindowId id = Create(FrameStyle::Dialog, false, TRect{50, 40, 690, 520}, pixels);
  Window window = static_cast<Window>(id);
  TRect all{0, 0, pixels.Width(), pixels.Height()};
  auto shot = [&] { return ReadPixels(window, 0, 0, pixels.Width(), pixels.Height()); };
  // A picture to draw over that the exposure on mapping paints in full: seeing it tells that
  // the exposure is dealt with and cannot paint over what the presents miss.
  test::PaintPattern(pixels, 1);
  ASSERT_NO_FATAL_FAILURE(Show(id));
  ASSERT_TRUE(PumpUntil([&] { return SameInside(shot(), pixels, all); }));
  pixels.TakeDirty();

  // Five walks at once, far apart, each stepping right and down and wrapping at the edges, so
  // that one present holds several rectangles, and past its room merged ones.
  platform::TCanvas canvas(pixels);
  TPoint walkers[] = {{0, 0}, {150, 10}, {20, 70}, {400, 300}, {600, 450}};
  std::uint32_t seed = 12345;
  auto next = [&](int below) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::int16_t>((seed >> 16) % static_cast<std::uint32_t>(below));
  };
  int mostRects = 0;
  for (int present = 0; present < 8; ++present) {
    for (int step = 0; step < 12; ++step) {
      for (TPoint& w : walkers) {
        w = TPoint{static_cast<std::int16_t>(w.x % pixels.Width()),
                   static_cast<std::int16_t>(w.y % pixels.Height())};
        canvas.Pen().SetColor(0x010101u * static_cast<std::uint32_t>(next(255) + 1));
        canvas.MoveTo(w.x, w.y);
        w = TPoint{static_cast<std::int16_t>(w.x + next(40)),
                   static_cast<std::int16_t>(w.y + next(40))};
        canvas.LineTo(w.x, w.y);
      }
    }
    mostRects = std::max(mostRects, pixels.Dirty().Count());
    driver_->Present(id, pixels.TakeDirty());
    ASSERT_TRUE(driver_->Pump(driver_->Now(), events_));
  }
  EXPECT_GT(mostRects, 2) << "the segments were presented as one box";
  // Not pumped meanwhile: a repaint on an exposure would cover up what the presents missed.
  EXPECT_TRUE(WaitUntil([&] { return SameInside(shot(), pixels, all); }));
}

TEST_F(X11DriverTest, ExposedPartsAreRepaintedFromThePixels) {
  PixelBuffer pixels;
  WindowId id = Create(FrameStyle::Dialog, false, TRect{100, 100, 300, 250}, pixels);
  Window window = static_cast<Window>(id);
  ASSERT_NO_FATAL_FAILURE(Show(id));
  test::PaintPattern(pixels, 5);
  TRect all{0, 0, 200, 150};
  driver_->Present(id, all);
  auto shot = [&] { return ReadPixels(window, 0, 0, 200, 150); };
  ASSERT_TRUE(PumpUntil([&] { return SameInside(shot(), pixels, all); }));

  // A white window over part of it, then gone: the server paints the exposed part in the
  // window's background (black), until the driver paints its pixels there again.
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0xFFFFFF;
  Window cover = XCreateWindow(X(), Root(), 150, 120, 80, 60, 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(X(), cover);
  XSync(X(), False);
  XDestroyWindow(X(), cover);
  XSync(X(), False);
  EXPECT_EQ(shot().At(60, 30), 0u) << "the background, not yet the pixels";
  EXPECT_NE(pixels.Row(30)[60], 0u);
  EXPECT_TRUE(PumpUntil([&] { return SameInside(shot(), pixels, all); }));
}

TEST_F(X11DriverTest, ResizeBySomeoneElseIsReported) {
  PixelBuffer pixels;
  // Sizeable, because a dialog's size is fixed by its hints.
  WindowId id = Create(FrameStyle::Sizeable, false, TRect{100, 100, 300, 250}, pixels);
  ASSERT_NO_FATAL_FAILURE(Show(id));
  // Our own resize is known already and not reported back. The pixels take the size first, as
  // a form's do: their size is the window's.
  pixels.Reset(250, 200, 0);
  driver_->SetWindowBounds(id, TRect{100, 100, 350, 300});
  // Waits for the server to carry out the driver's own resize, so that the foreign one below
  // surely comes second.
  ASSERT_TRUE(PumpUntil([&] { return RootGeometry(static_cast<Window>(id)).width == 250; }));
  XResizeWindow(X(), static_cast<Window>(id), 320, 240);
  XSync(X(), False);
  // Must come first, as the next wait calls back(), which is undefined on an empty vector.
  ASSERT_TRUE(PumpUntil([&] { return !events_.resizes.empty(); }));
  ASSERT_TRUE(PumpUntil(
      [&] { return events_.resizes.back().width == 320 && events_.resizes.back().height == 240; }));
  // Looks at every report and not just the last, since the driver's own 250 x 200 could have come
  // back before the foreign size.
  for (const Recorder::Resize& resize : events_.resizes) {
    EXPECT_EQ(resize.window, id);
    EXPECT_FALSE(resize.width == 250 && resize.height == 200) << "our own size came back";
  }
}

TEST_F(X11DriverTest, CloseFromTheWindowManagerIsQueuedAsCloseMessage) {
  PixelBuffer pixels;
  WindowId id = Create(FrameStyle::Dialog, false, TRect{100, 100, 316, 195}, pixels);
  ASSERT_NO_FATAL_FAILURE(Show(id));
  // WM_DELETE_WINDOW only asks a client to close its window, so it has to arrive as a message the
  // program can act on.
  SendDeleteWindow(static_cast<Window>(id));
  ASSERT_TRUE(PumpUntil([&] { return events_.Find(wm::Close) != nullptr; }));
  EXPECT_EQ(events_.Find(wm::Close)->hwnd, id);
}

// What every driver does when its display goes is the contract's; here, that nothing is made on
// a connection that has gone.
TEST_F(X11DriverTest, AfterLosingTheServerNoWindowIsCreated) {
  KillServer();
  while (driver_->Pump(platform::kForever, events_)) {
  }
  PixelBuffer pixels;
  EXPECT_EQ(driver_->CreateNativeWindow(WindowStyle{}, pixels), 0u);
  driver_.reset();
}

// With no descriptor left for the connection the reason is that, not the display.
TEST(X11DriverOpen, WithNoDescriptorLeftTheReasonIsSaid) {
  const char* display = getenv("DISPLAY");
  const std::string previous = display ? display : "";
  setenv("DISPLAY", ":65000", 1);  // where a connection would be tried
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int lowestFree = dup(0);
  ASSERT_GE(lowestFree, 0);
  close(lowestFree);
  rlimit none = saved;
  none.rlim_cur = static_cast<rlim_t>(lowestFree);  // every descriptor below is in use
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  std::string error;
  const bool opened = platform::OpenX11Driver(error) != nullptr;
  setrlimit(RLIMIT_NOFILE, &saved);
  if (display)
    setenv("DISPLAY", previous.c_str(), 1);
  else
    unsetenv("DISPLAY");
  EXPECT_FALSE(opened);
  EXPECT_NE(error.find(std::strerror(EMFILE)), std::string::npos) << error;
}

// A plain TEST without the fixture, as it needs no server.
TEST(X11DriverOpen, UnreachableDisplayGivesOneLineReason) {
  const char* saved = getenv("DISPLAY");
  // Copied because setenv may overwrite or free the text getenv points to. After that, saved
  // serves only to tell whether the variable was set.
  std::string previous = saved ? saved : "";
  setenv("DISPLAY", ":65000", 1);
  std::string error;
  EXPECT_EQ(platform::OpenX11Driver(error), nullptr);
  EXPECT_NE(error.find(":65000"), std::string::npos) << error;
  // No line break at all, not even at the end, so a caller can put the reason into a line of its
  // own.
  EXPECT_EQ(error.find('\n'), std::string::npos);
  // A variable that was not set is removed again and not left empty, so later tests in this
  // process see the environment as it was.
  if (saved)
    setenv("DISPLAY", previous.c_str(), 1);
  else
    unsetenv("DISPLAY");
}

}  // namespace
}  // namespace e2e
