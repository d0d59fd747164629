// What the platform expects of any driver, run on each one through its harness.

#include "tests/contract/driver_contract.h"

#include <algorithm>
#include <chrono>

#include "platform/graphics/pixel_buffer.h"
#include "tests/support/pattern_pixels.h"

namespace contract {

// As the loop does, each key-down is translated once the pump that brought it returns, and its
// character follows it.
bool Recorder::Pump(platform::Driver& driver, Micros deadline) {
  const std::size_t from = messages.size();
  pumping_ = true;
  const bool alive = driver.Pump(deadline, *this);
  pumping_ = false;
  for (std::size_t i = from; i < messages.size(); ++i) {
    const TMsg& msg = messages[i];
    if (msg.message != platform::wm::KeyDown && msg.message != platform::wm::SysKeyDown) continue;
    if (std::uint8_t typed = driver.TranslateKey(msg); typed != 0) {
      TMsg character = msg;
      character.message =
          msg.message == platform::wm::KeyDown ? platform::wm::Char : platform::wm::SysChar;
      character.wParam = typed;
      messages.insert(messages.begin() + static_cast<std::ptrdiff_t>(++i), character);
    }
  }
  return alive;
}

const TMsg* Recorder::Find(std::uint16_t message, std::size_t from) const {
  for (std::size_t i = from; i < messages.size(); ++i)
    if (messages[i].message == message) return &messages[i];
  return nullptr;
}

const TMsg* Recorder::FindMoveTo(TPoint screen) const {
  for (const TMsg& msg : messages)
    if (msg.message == platform::wm::MouseMove && msg.pt == screen) return &msg;
  return nullptr;
}

void Recorder::Check(const char* what) const {
  EXPECT_TRUE(pumping_) << what << " was handed over outside Pump";
}

void Recorder::PostMessage(const TMsg& msg) {
  Check("a message");
  EXPECT_TRUE(msg.message != platform::wm::Char && msg.message != platform::wm::SysChar)
      << "drivers post raw keys only";
  messages.push_back(msg);
}

void Recorder::WindowActivated(WindowId window, bool active) {
  Check("an activation");
  activations.push_back({window, active});
}

void Recorder::ApplicationDeactivated(WindowId window) {
  Check("a deactivation");
  deactivations.push_back(window);
}

void Recorder::WindowResized(WindowId window, int clientWidth, int clientHeight) {
  Check("a resize");
  resizes.push_back({window, clientWidth, clientHeight});
}

void Recorder::ScreenChanged() {
  Check("a screen change");
  ++screenChanges;
}

void Recorder::WindowHiddenByOther(WindowId window) {
  Check("a hide by another");
  hiddenByOther.push_back(window);
}

void Recorder::WindowDestroyedByOther(WindowId window) {
  Check("a destruction by another");
  destroyedByOther.push_back(window);
}

void Recorder::WindowScaleChanged(WindowId window, int pixelsPerInch, const TRect& suggested) {
  Check("a scale change");
  scaleChanges.push_back({window, pixelsPerInch, suggested});
}

void Recorder::DisplayPowerChanged(bool on) {
  Check("a change of the display's power");
  displayPower.push_back(on);
}

void DriverContract::SetUp() {
  harness_ = GetParam().make();
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_TRUE(harness_) << "no display for " << GetParam().name;
}

void DriverContract::TearDown() {
  harness_.reset();
  buffers_.clear();
}

platform::PixelBuffer& DriverContract::Buffer() {
  return buffers_.emplace_back();
}

bool DriverContract::PumpUntil(const std::function<bool()>& condition, Micros bound) {
  const Micros end = D().Now() + bound;
  while (!condition()) {
    if (D().Now() >= end) return false;
    if (!events_.Pump(D(), D().Now() + 10'000)) return condition();
  }
  return true;
}

bool DriverContract::Settle() {
  int quiet = 0;
  return PumpUntil([&] {
    const Micros deadline = D().Now() + 50'000;
    if (!events_.Pump(D(), deadline)) return false;
    quiet = D().Now() >= deadline ? quiet + 1 : 0;
    return quiet == 2;
  });
}

bool DriverContract::ScreenShows(const TRect& bounds, const platform::PixelBuffer& expected) {
  std::optional<Picture> shown = H().Screen(bounds, events_);
  if (!shown) return false;
  for (int y = 0; y < bounds.Height(); ++y)
    for (int x = 0; x < bounds.Width(); ++x)
      if (shown->At(bounds.left + x, bounds.top + y) != (expected.Row(y)[x] & 0xFFFFFF))
        return false;
  return true;
}

namespace {

using platform::FrameStyle;
using platform::PixelBuffer;
using platform::WindowStyle;
namespace wm = platform::wm;
namespace vk = platform::vk;
namespace mk = platform::mk;
namespace kf = platform::kf;

constexpr std::uint32_t kSaver = 0x2040C0;
constexpr std::uint32_t kDialog = 0x30C050;
constexpr std::uint32_t kBox = 0xE0A010;

TRect Grown(const TRect& rect, int by) {
  return TRect{rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

}  // namespace

WindowId DriverContract::Create(bool exclusive, const TRect& bounds, PixelBuffer& pixels,
                                std::uint32_t colour, WindowId over) {
  WindowStyle style;
  style.caption = "Trelvo Test";
  style.bounds = bounds;
  // Without a frame: the contract is about client areas, and a frame around a window over the
  // saver (Windows draws one) would cover the saver's pixels there.
  style.frame = FrameStyle::None;
  style.stayOnTop = exclusive;
  style.exclusive = exclusive;
  style.over = over;
  // As a form does: where nothing is drawn, the window's background shows the same colour.
  style.background = PixelBuffer::FromNative(colour);
  pixels.Reset(bounds.Width(), bounds.Height(), style.background);
  WindowId id = D().CreateNativeWindow(style, pixels);
  EXPECT_NE(id, 0u);
  return id;
}

WindowId DriverContract::CreateSaver(PixelBuffer& pixels) {
  return Create(true, D().ScreenRect(), pixels, kSaver);
}

int DriverContract::Count(const TRect& rect, std::uint32_t colour) {
  std::optional<Picture> shown = H().Screen(rect, events_);
  if (!shown) return -1;
  return static_cast<int>(std::ranges::count(shown->pixels, colour));
}

bool DriverContract::AllOf(const TRect& rect, std::uint32_t colour) {
  return Count(rect, colour) == rect.Width() * rect.Height();
}

bool DriverContract::ShowsOverSaver(const TRect& bounds, const PixelBuffer& pixels) {
  const TRect ring = Grown(bounds, 2);
  const int around = ring.Width() * ring.Height() - bounds.Width() * bounds.Height();
  return ScreenShows(bounds, pixels) && Count(ring, kSaver) == around;
}

std::vector<TMsg> DriverContract::KeyMessages() const {
  std::vector<TMsg> keys;
  for (const TMsg& msg : events_.messages)
    if (msg.message >= wm::KeyDown && msg.message <= wm::SysChar) keys.push_back(msg);
  return keys;
}

void DriverContract::ShowSaverWithPointerAt(WindowId saver, TPoint at) {
  D().SetWindowVisible(saver, true);
  ASSERT_TRUE(PumpUntil([&] { return AllOf(TRect{at.x, at.y, at.x + 1, at.y + 1}, kSaver); }));
  ASSERT_TRUE(H().MovePointer(at, events_));
  ASSERT_TRUE(PumpUntil([&] { return events_.FindMoveTo(at) != nullptr; }))
      << "no move to " << at.x << "," << at.y;
  events_.messages.clear();
}

namespace {

TEST_P(DriverContract, AWindowShowsItsPixelsWhileShownAndNotOnceHidden) {
  PixelBuffer &saverPixels = Buffer(), &boxPixels = Buffer();
  WindowId saver = CreateSaver(saverPixels);
  const TRect bounds{300, 200, 517, 311};
  WindowId box = Create(false, bounds, boxPixels, kBox, saver);
  test::PaintPattern(boxPixels, 7);
  // Created hidden: nothing of either shows.
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Count(Grown(bounds, 2), kSaver), 0) << "the saver showed before it was shown";
  EXPECT_FALSE(ScreenShows(bounds, boxPixels)) << "the box showed before it was shown";

  D().SetWindowVisible(saver, true);
  ASSERT_TRUE(PumpUntil([&] { return AllOf(Grown(bounds, 2), kSaver); })) << "the saver";
  // Every show puts the pixels up again, and every hide takes them away.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    D().SetWindowVisible(box, true);
    EXPECT_TRUE(PumpUntil([&] { return ShowsOverSaver(bounds, boxPixels); })) << "the box";
    D().SetWindowVisible(box, false);
    EXPECT_TRUE(PumpUntil([&] { return AllOf(Grown(bounds, 2), kSaver); })) << "the box gone";
  }
  D().SetWindowVisible(saver, false);
  EXPECT_TRUE(PumpUntil([&] { return Count(Grown(bounds, 2), kSaver) == 0; })) << "the saver gone";
  D().DestroyNativeWindow(box);
  D().DestroyNativeWindow(saver);
}

// Only the window that lies over the exclusive one comes above it; another of the program's
// stays below, whether it was shown before the exclusive one or after it.
TEST_P(DriverContract, OnlyAWindowThatLiesOverTheExclusiveOneIsAboveIt) {
  PixelBuffer &saverPixels = Buffer(), &dialogPixels = Buffer(), &boxPixels = Buffer(),
              &laterPixels = Buffer();
  const TRect dialogBounds{100, 100, 400, 300};
  const TRect boxBounds{600, 400, 817, 511};
  const TRect laterBounds{450, 100, 550, 200};
  WindowId dialog = Create(false, dialogBounds, dialogPixels, kDialog);
  WindowId saver = CreateSaver(saverPixels);
  WindowId box = Create(false, boxBounds, boxPixels, kBox, saver);
  WindowId later = Create(false, laterBounds, laterPixels, kDialog);
  const TRect screen = D().ScreenRect();
  const int boxArea = boxBounds.Width() * boxBounds.Height();
  const int screenArea = screen.Width() * screen.Height();

  D().SetWindowVisible(dialog, true);
  ASSERT_TRUE(PumpUntil([&] { return Count(screen, kDialog) == 300 * 200; })) << "the dialog";
  D().SetWindowVisible(saver, true);
  D().SetWindowVisible(box, true);
  D().SetWindowVisible(later, true);
  int dialogSeen = -1, boxSeen = -1, saverSeen = -1;
  EXPECT_TRUE(PumpUntil([&] {
    dialogSeen = Count(screen, kDialog);
    boxSeen = Count(boxBounds, kBox);
    saverSeen = Count(screen, kSaver);
    return dialogSeen == 0 && boxSeen == boxArea && saverSeen == screenArea - boxArea;
  })) << "the saver over both dialogs, the box over the saver: "
      << dialogSeen << " of the dialogs, " << boxSeen << " of the box, " << saverSeen
      << " of the saver";
  D().DestroyNativeWindow(later);
  D().DestroyNativeWindow(box);
  D().DestroyNativeWindow(saver);
  D().DestroyNativeWindow(dialog);
}

TEST_P(DriverContract, PresentPutsExactlyTheDirtyRegionOnScreen) {
  struct Case {
    const char* size;
    TRect bounds;
    // The partial presents that follow: one rectangle, then two far apart in one present,
    // which go out each, and nothing between them.
    TRect one;
    TRect pair[2];
  };
  // A small window and a large one: X11 sends the one in the request, the other through shared
  // memory.
  const Case cases[] = {
      {"small",
       TRect{120, 80, 320, 180},
       TRect{10, 20, 60, 50},
       {TRect{2, 3, 30, 25}, TRect{160, 70, 195, 96}}},
      {"large",
       TRect{50, 40, 690, 520},
       TRect{30, 10, 430, 310},
       {TRect{5, 5, 60, 60}, TRect{500, 380, 630, 470}}},
  };
  PixelBuffer& saverPixels = Buffer();
  WindowId saver = CreateSaver(saverPixels);
  D().SetWindowVisible(saver, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    PixelBuffer& pixels = Buffer();
    WindowId id = Create(false, c.bounds, pixels, 0, saver);
    const TRect all{0, 0, pixels.Width(), pixels.Height()};
    // Showing puts all the pixels up, unasked. Seeing them also tells that any exposure has been
    // dealt with, so that no repaint can come over what follows.
    test::PaintPattern(pixels, 1);
    D().SetWindowVisible(id, true);
    ASSERT_TRUE(PumpUntil([&] { return ScreenShows(c.bounds, pixels); }));
    test::PaintPattern(pixels, 2);
    D().Present(id, all);
    ASSERT_TRUE(PumpUntil([&] { return ScreenShows(c.bounds, pixels); }));

    // The screen shows the window's pixels in `part` (window coordinates).
    auto showsPart = [&](const TRect& part) {
      PixelBuffer expected;
      expected.Reset(part.Width(), part.Height(), 0);
      for (int y = 0; y < part.Height(); ++y)
        for (int x = 0; x < part.Width(); ++x)
          expected.Row(y)[x] = pixels.Row(part.top + y)[part.left + x];
      return ScreenShows(TRect{c.bounds.left + part.left, c.bounds.top + part.top,
                               c.bounds.left + part.right, c.bounds.top + part.bottom},
                         expected);
    };
    std::uint32_t seed = 3;
    for (const platform::DirtyRegion& region : {platform::DirtyRegion(c.one), [&] {
                                                  platform::DirtyRegion two(c.pair[0]);
                                                  two.Add(c.pair[1]);
                                                  EXPECT_EQ(two.Count(), 2)
                                                      << "the pair was merged into one rectangle";
                                                  return two;
                                                }()}) {
      SCOPED_TRACE(region.Count());
      PixelBuffer before = pixels;
      test::PaintPattern(pixels, seed++);
      D().Present(id, region);
      ASSERT_TRUE(PumpUntil([&] {
        return std::ranges::all_of(region, [&](const TRect& part) { return showsPart(part); });
      }));
      // Nothing else changes, checked with one rectangle: with two, the Wayland driver puts up
      // pixels outside them too (the window's own, never stale ones).
      if (!H().Can().showsOnlyPresented || region.Count() > 1) continue;
      std::optional<Picture> after = H().Screen(c.bounds, events_);
      ASSERT_TRUE(after);
      int changed = 0;
      for (int y = 0; y < pixels.Height(); ++y)
        for (int x = 0; x < pixels.Width(); ++x)
          if (!region.Contains(x, y) &&
              after->At(c.bounds.left + x, c.bounds.top + y) != before.Row(y)[x] && changed++ < 3)
            ADD_FAILURE() << "pixel outside the region changed at " << x << "," << y;
      EXPECT_EQ(changed, 0);
    }
    D().DestroyNativeWindow(id);
  }
  D().DestroyNativeWindow(saver);
}

// The loop's timers are the deadlines it pumps to: a pump comes back at its deadline, not
// before it (a spin) and not long after it (a missed wake-up).
TEST_P(DriverContract, PumpComesBackAtItsDeadlineForEachTimerPeriod) {
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(D().AllocateTimer()) << "timer " << i;
  PixelBuffer& pixels = Buffer();
  WindowId id = Create(false, TRect{100, 100, 316, 195}, pixels, kDialog);
  D().SetWindowVisible(id, true);
  ASSERT_TRUE(Settle()) << "the showing never settled";
  events_.messages.clear();
  for (Micros period : {Micros{1'000}, Micros{20'000}}) {
    SCOPED_TRACE(period);
    constexpr int kTicks = 10;
    const Micros start = D().Now();
    int wakeups = 0;
    for (int tick = 0; tick < kTicks; ++tick) {
      const Micros deadline = D().Now() + period;
      Micros before = D().Now();
      while (D().Now() < deadline) {
        ASSERT_TRUE(events_.Pump(D(), deadline));
        ++wakeups;
        ASSERT_GE(D().Now(), before) << "the clock went back";
        before = D().Now();
      }
    }
    // A stray event may wake a pump early once or twice; a busy pump would wake often.
    EXPECT_LE(wakeups, kTicks + 3) << "Pump came back early with nothing to deliver";
    EXPECT_LT(D().Now() - start, kTicks * period + 2'000'000) << "Pump overslept its deadlines";
  }
  EXPECT_TRUE(events_.messages.empty());
  for (int i = 0; i < 3; ++i)
    D().FreeTimer();
  D().DestroyNativeWindow(id);
}

// Key messages as the driver posts them, with the characters the loop's translation of each
// key-down adds: with Alt held every key message is a system one, Alt's own included.
TEST_P(DriverContract, KeysBecomeVirtualKeyMessagesAndTypeTheirCharacters) {
  PixelBuffer& pixels = Buffer();
  WindowId id = CreateSaver(pixels);
  const TPoint at{300, 200};
  ASSERT_NO_FATAL_FAILURE(ShowSaverWithPointerAt(id, at));

  struct Step {
    std::uint16_t message;
    std::uint16_t wParam;
  };
  struct Case {
    const char* name;
    std::vector<KeyStep> keys;
    std::vector<Step> steps;
  };
  auto press = [](std::uint16_t key) {
    return std::vector<KeyStep>{{key, KeyAction::Down}, {key, KeyAction::Up}};
  };
  auto with = [](std::uint16_t modifier, std::uint16_t key) {
    return std::vector<KeyStep>{{modifier, KeyAction::Down},
                                {key, KeyAction::Down},
                                {key, KeyAction::Up},
                                {modifier, KeyAction::Up}};
  };
  auto typed = [](std::uint16_t key, std::uint16_t ch = 0) {
    std::vector<Step> steps{{wm::KeyDown, key}};
    if (ch) steps.push_back({wm::Char, ch});
    steps.push_back({wm::KeyUp, key});
    return steps;
  };
  auto typedWith = [](std::uint16_t modifier, std::uint16_t key, std::uint16_t ch) {
    return std::vector<Step>{{wm::KeyDown, modifier},
                             {wm::KeyDown, key},
                             {wm::Char, ch},
                             {wm::KeyUp, key},
                             {wm::KeyUp, modifier}};
  };
  const Case cases[] = {
      {"Return", press(vk::Return), typed(vk::Return, 13)},
      {"Escape", press(vk::Escape), typed(vk::Escape, 27)},
      {"Tab", press(vk::Tab), typed(vk::Tab, 9)},
      {"Shift+Tab", with(vk::Shift, vk::Tab), typedWith(vk::Shift, vk::Tab, 9)},
      {"BackSpace", press(vk::Back), typed(vk::Back, 8)},
      {"Delete", press(vk::Delete), typed(vk::Delete)},
      {"Left", press(vk::Left), typed(vk::Left)},
      {"Right", press(vk::Right), typed(vk::Right)},
      {"Up", press(vk::Up), typed(vk::Up)},
      {"Down", press(vk::Down), typed(vk::Down)},
      {"Home", press(vk::Home), typed(vk::Home)},
      {"End", press(vk::End), typed(vk::End)},
      {"space", press(vk::Space), typed(vk::Space, ' ')},
      {"a", press('A'), typed('A', 'a')},
      {"Shift+a", with(vk::Shift, 'A'), typedWith(vk::Shift, 'A', 'A')},
      {"1", press('1'), typed('1', '1')},
      {"Ctrl+c", with(vk::Control, 'C'), typedWith(vk::Control, 'C', 3)},
      {"Alt+x",
       with(vk::Menu, 'X'),
       {{wm::SysKeyDown, vk::Menu},
        {wm::SysKeyDown, 'X'},
        {wm::SysChar, 'x'},
        {wm::SysKeyUp, 'X'},
        {H().Can().altReleaseIsSystem ? wm::SysKeyUp : wm::KeyUp, vk::Menu}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events_.messages.clear();
    ASSERT_TRUE(H().Keys(c.keys, events_));
    std::vector<TMsg> keys;
    ASSERT_TRUE(PumpUntil([&] { return (keys = KeyMessages()).size() >= c.steps.size(); })) << [&] {
      std::string seen = std::to_string(keys.size()) + " key messages:";
      for (const TMsg& key : keys)
        seen += " " + std::to_string(key.message) + "/" + std::to_string(key.wParam);
      return seen;
    }();
    ASSERT_EQ(keys.size(), c.steps.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(keys[i].message, c.steps[i].message);
      EXPECT_EQ(keys[i].wParam, c.steps[i].wParam);
      EXPECT_EQ(keys[i].hwnd, id);
      if (keys[i].message == wm::Char || keys[i].message == wm::SysChar) continue;
      EXPECT_EQ(keys[i].lParam & 0xFFFF, 1u) << "repeat count";
      const bool up = keys[i].message == wm::KeyUp || keys[i].message == wm::SysKeyUp;
      EXPECT_EQ((keys[i].lParam & kf::GoingUp) != 0, up) << "transition bit";
      EXPECT_EQ((keys[i].lParam & kf::WasDown) != 0, up) << "previous state";
      const bool alt = keys[i].message == wm::SysKeyDown || keys[i].message == wm::SysKeyUp;
      if (keys[i].wParam != vk::Menu || keys[i].message == wm::SysKeyDown) {
        EXPECT_EQ((keys[i].lParam & kf::AltHeld) != 0, alt) << "context bit";
      }
      EXPECT_EQ(keys[i].pt, at);
    }
  }
  D().DestroyNativeWindow(id);
}

// A key held down repeats as further key-downs that say it was down, then goes up once.
TEST_P(DriverContract, AHeldKeyRepeatsUntilItGoesUp) {
  PixelBuffer& pixels = Buffer();
  WindowId id = CreateSaver(pixels);
  ASSERT_NO_FATAL_FAILURE(ShowSaverWithPointerAt(id, TPoint{300, 200}));
  ASSERT_TRUE(H().Keys({{'A', KeyAction::Hold}, {'A', KeyAction::Up}}, events_));
  ASSERT_TRUE(PumpUntil([&] { return events_.Find(wm::KeyUp) != nullptr; }));
  std::vector<TMsg> keys;
  for (const TMsg& msg : events_.messages)
    if (msg.message == wm::KeyDown || msg.message == wm::KeyUp) keys.push_back(msg);
  ASSERT_GE(keys.size(), 3u) << "no repeat";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(keys[i].wParam, 'A');
    EXPECT_EQ(keys[i].lParam & 0xFFFF, 1u) << "one key-down a message";
    EXPECT_EQ(keys[i].message, i + 1 < keys.size() ? wm::KeyDown : wm::KeyUp);
    EXPECT_EQ((keys[i].lParam & kf::WasDown) != 0, i > 0) << "previous state";
  }
  D().DestroyNativeWindow(id);
}

// Input given while no pump runs is handed over by the next pump at once, not at its deadline.
TEST_P(DriverContract, InputGivenBeforeAPumpIsHandedOverWithoutWaitingForTheDeadline) {
  PixelBuffer& pixels = Buffer();
  WindowId id = CreateSaver(pixels);
  ASSERT_NO_FATAL_FAILURE(ShowSaverWithPointerAt(id, TPoint{300, 200}));
  ASSERT_TRUE(H().Click(Button::Left, events_));
  ASSERT_TRUE(H().Keys({{'A', KeyAction::Down}, {'A', KeyAction::Up}}, events_));
  // A deadline far off, so that coming back well before it tells a loaded machine from a pump
  // that waits for it.
  constexpr Micros kFarOff = 30'000'000;
  const Micros end = D().Now() + 2 * kFarOff;
  while (!events_.Find(wm::LButtonUp) || !events_.Find(wm::KeyUp)) {
    ASSERT_LT(D().Now(), end) << "the input never came";
    const Micros start = D().Now();
    ASSERT_TRUE(events_.Pump(D(), start + kFarOff));
    ASSERT_LT(D().Now() - start, kFarOff / 3) << "the input waited for the deadline";
  }
  D().DestroyNativeWindow(id);
}

}  // namespace

// Mouse messages carry the client coordinates of the window they go to and the cursor's screen
// position, which the driver also tells: the two agree for windows at origins other than (0, 0).
void DriverContract::MouseMessagesIn(MousePlace place, const TRect& bounds) {
  events_.messages.clear();
  PixelBuffer &saverPixels = Buffer(), &pixels = Buffer();
  WindowId saver = 0;
  if (place == MousePlace::OverTheSaver) {
    saver = CreateSaver(saverPixels);
    D().SetWindowVisible(saver, true);
  }
  WindowId id = Create(place == MousePlace::TheSaverItself, bounds, pixels, kBox, saver);
  if (place == MousePlace::TheSaverItself) D().SetWindowBounds(id, bounds);
  D().SetWindowVisible(id, true);
  ASSERT_TRUE(PumpUntil([&] { return ScreenShows(bounds, pixels); })) << "not shown";

  const TPoint at{250, 190};
  const std::uint32_t client = platform::MakeMouseLParam(50, 40);
  ASSERT_TRUE(H().MovePointer(at, events_));
  ASSERT_TRUE(PumpUntil([&] { return events_.FindMoveTo(at) != nullptr; })) << [&] {
    std::string moves;
    for (const TMsg& msg : events_.messages)
      if (msg.message == wm::MouseMove)
        moves += " " + std::to_string(msg.pt.x) + "," + std::to_string(msg.pt.y);
    return "moves to:" + moves;
  }();
  const TMsg move = *events_.FindMoveTo(at);
  EXPECT_EQ(move.hwnd, id);
  EXPECT_EQ(move.lParam, client);
  EXPECT_EQ(move.wParam, 0);
  EXPECT_EQ(D().CursorPos(), at);
  EXPECT_TRUE(D().CursorPosKnown());

  struct Press {
    Button button;
    std::uint16_t down, up, flag;
  };
  const Press presses[] = {
      {Button::Left, wm::LButtonDown, wm::LButtonUp, mk::LButton},
      {Button::Middle, wm::MButtonDown, wm::MButtonUp, mk::MButton},
      {Button::Right, wm::RButtonDown, wm::RButtonUp, mk::RButton},
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(p.down);
    events_.messages.clear();
    ASSERT_TRUE(H().Click(p.button, events_));
    ASSERT_TRUE(PumpUntil([&] { return events_.Find(p.up) != nullptr; }));
    std::vector<TMsg> buttons;
    for (const TMsg& msg : events_.messages)
      if (msg.message != wm::MouseMove) buttons.push_back(msg);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].message, p.down);
    EXPECT_EQ(buttons[0].wParam, p.flag) << "the state after the press";
    EXPECT_EQ(buttons[1].wParam, 0) << "the state after the release";
    for (const TMsg& msg : buttons) {
      EXPECT_EQ(msg.hwnd, id);
      EXPECT_EQ(msg.lParam, client);
      EXPECT_EQ(msg.pt, at);
    }
  }

  // Keys held during a move show in its flags.
  if (H().Can().keysDuringMoves) {
    events_.messages.clear();
    const TPoint to{260, 195};
    ASSERT_TRUE(H().MovePointerHolding(to, vk::Shift, events_));
    ASSERT_TRUE(PumpUntil([&] { return events_.FindMoveTo(to) != nullptr; }));
    EXPECT_EQ(events_.FindMoveTo(to)->wParam, mk::Shift);
    EXPECT_EQ(events_.FindMoveTo(to)->lParam, platform::MakeMouseLParam(60, 45));
    ASSERT_TRUE(PumpUntil([&] { return events_.Find(wm::KeyUp) != nullptr; }));
  }
  D().DestroyNativeWindow(id);
  if (saver) D().DestroyNativeWindow(saver);
}

namespace {

TEST_P(DriverContract, MouseMessagesInAWindowOnItsOwn) {
  if (!H().Can().placesWindowsAlone) GTEST_SKIP() << "the system places such windows itself";
  MouseMessagesIn(MousePlace::Alone, TRect{200, 150, 500, 350});
}

TEST_P(DriverContract, MouseMessagesInAWindowOverTheExclusiveOne) {
  MouseMessagesIn(MousePlace::OverTheSaver, TRect{200, 150, 500, 350});
}

TEST_P(DriverContract, MouseMessagesInTheExclusiveWindowAtAnOriginOtherThanZero) {
  if (!H().Can().exclusiveAtItsBounds)
    GTEST_SKIP() << "the exclusive window covers the screen whatever its bounds";
  MouseMessagesIn(MousePlace::TheSaverItself, TRect{200, 150, 800, 650});
}

TEST_P(DriverContract, TheCursorPositionIsInScreenCoordinates) {
  if (!H().Can().cursorBeforeMove)
    GTEST_SKIP() << "the system tells the pointer's place only over the program's windows";
  for (TPoint to : {TPoint{321, 234}, TPoint{1023, 0}}) {
    ASSERT_TRUE(H().MovePointer(to, events_));
    EXPECT_TRUE(PumpUntil([&] { return D().CursorPos() == to; })) << to.x << "," << to.y;
  }
  // Holding the pointer, the driver follows it; let go, it asks the system again.
  PixelBuffer& pixels = Buffer();
  WindowId id = CreateSaver(pixels);
  D().SetWindowVisible(id, true);
  ASSERT_TRUE(PumpUntil([&] { return AllOf(TRect{0, 0, 4, 4}, kSaver); }));
  EXPECT_EQ(D().CursorPos(), (TPoint{1023, 0}));
  for (TPoint to : {TPoint{700, 500}, TPoint{3, 767}}) {
    ASSERT_TRUE(H().MovePointer(to, events_));
    EXPECT_TRUE(PumpUntil([&] { return D().CursorPos() == to; })) << to.x << "," << to.y;
  }
  D().SetWindowVisible(id, false);
  ASSERT_TRUE(H().MovePointer(TPoint{11, 12}, events_));
  EXPECT_TRUE(PumpUntil([&] { return D().CursorPos() == TPoint{11, 12}; }));
  D().DestroyNativeWindow(id);
}

// Keys go to the window shown last; handing the keyboard back (as the platform does when the
// window above goes) gives them to the one below again. What the system tells of activations
// meanwhile (where it tells: X11 says nothing of a window over one that holds the keyboard)
// ends with the window that takes the keys.
TEST_P(DriverContract, TheWindowShownLastTakesTheKeysAndActivationsFollowIt) {
  PixelBuffer &saverPixels = Buffer(), &boxPixels = Buffer();
  WindowId saver = CreateSaver(saverPixels);
  WindowId box = Create(false, TRect{300, 200, 517, 311}, boxPixels, kBox, saver);
  const bool reports = H().Can().reportsActivations;
  auto keyGoesTo = [&](std::uint16_t key, WindowId window) -> ::testing::AssertionResult {
    events_.messages.clear();
    if (!H().Keys({{key, KeyAction::Down}, {key, KeyAction::Up}}, events_))
      return ::testing::AssertionFailure() << "no key given";
    if (!PumpUntil([&] { return events_.Find(wm::KeyUp) != nullptr; }))
      return ::testing::AssertionFailure() << "no key came";
    for (const TMsg& msg : events_.messages)
      if (msg.message == wm::KeyDown && msg.hwnd != window)
        return ::testing::AssertionFailure() << "the key went to " << msg.hwnd;
    return ::testing::AssertionSuccess();
  };
  // The last window told active since `from`, if any, is `window` (a keyboard that goes as its
  // tool ends may take the activation with it afterwards).
  auto endsActive = [&](std::size_t from, WindowId window) -> ::testing::AssertionResult {
    for (std::size_t i = events_.activations.size(); i > from; --i) {
      const Recorder::Activation& told = events_.activations[i - 1];
      if (!told.active) continue;
      if (told.window == window) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << "the last window told active: " << told.window;
    }
    return ::testing::AssertionSuccess();
  };

  D().SetWindowVisible(saver, true);
  EXPECT_TRUE(keyGoesTo('A', saver));
  if (reports) {
    EXPECT_FALSE(events_.activations.empty()) << "no activation told";
  }
  EXPECT_TRUE(endsActive(0, saver));

  std::size_t from = events_.activations.size();
  D().SetWindowVisible(box, true);
  EXPECT_TRUE(keyGoesTo('B', box));
  EXPECT_TRUE(endsActive(from, box));

  from = events_.activations.size();
  D().SetWindowVisible(box, false);
  D().ActivateWindow(saver);
  EXPECT_TRUE(keyGoesTo('C', saver));
  EXPECT_TRUE(endsActive(from, saver));
  if (!reports) {
    EXPECT_TRUE(events_.activations.empty());
  }
  D().DestroyNativeWindow(box);
  D().DestroyNativeWindow(saver);
}

TEST_P(DriverContract, AnotherApplicationTakingTheFocusDeactivatesTheWindow) {
  if (!H().Can().otherApplications)
    GTEST_SKIP() << "no other application's window can be given the focus here";
  PixelBuffer& pixels = Buffer();
  WindowId dialog = Create(false, TRect{100, 100, 316, 195}, pixels, kDialog);
  D().SetWindowVisible(dialog, true);
  ASSERT_TRUE(PumpUntil([&] { return AllOf(TRect{100, 100, 316, 195}, kDialog); }));
  ASSERT_TRUE(Settle()) << "the showing's activations never settled";
  ASSERT_TRUE(H().FocusOtherApplication(events_));
  EXPECT_TRUE(PumpUntil([&] {
    return std::ranges::find(events_.deactivations, dialog) != events_.deactivations.end();
  }));
  ASSERT_FALSE(events_.activations.empty());
  EXPECT_EQ(events_.activations.back(), (Recorder::Activation{dialog, false}));
  D().DestroyNativeWindow(dialog);
}

// What the display or another client does to a window comes from the pump, about that window
// alone. Each test skips, with the harness's reason, where its display cannot be made to do it.

// A window manager's resize comes with the new client size.
TEST_P(DriverContract, AResizeByAnotherClientComesWithTheNewClientSize) {
  if (std::string why = H().Cannot(Happening::ResizedByOther); !why.empty()) GTEST_SKIP() << why;
  PixelBuffer &dialogPixels = Buffer(), &otherPixels = Buffer();
  WindowId dialog = Create(false, TRect{100, 100, 316, 195}, dialogPixels, kDialog);
  WindowId other = Create(false, TRect{400, 300, 450, 350}, otherPixels, kBox);
  D().SetWindowVisible(other, true);
  D().SetWindowVisible(dialog, true);
  ASSERT_TRUE(PumpUntil([&] { return AllOf(TRect{100, 100, 316, 195}, kDialog); }));
  ASSERT_TRUE(H().ResizeByOther(dialog, 320, 240, events_));
  EXPECT_TRUE(PumpUntil([&] {
    return !events_.resizes.empty() && events_.resizes.back().width == 320 &&
           events_.resizes.back().height == 240;
  }));
  for (const Recorder::Resize& resize : events_.resizes)
    EXPECT_EQ(resize.window, dialog);
  D().DestroyNativeWindow(dialog);
  D().DestroyNativeWindow(other);
}

// The saver hidden by another client: reported for it, and it no longer shows. (A window
// manager that unmaps a window it manages, to minimise it, hides nothing the program shows.)
TEST_P(DriverContract, TheSaverHiddenByAnotherClientIsReportedAndNoLongerShows) {
  if (std::string why = H().Cannot(Happening::HiddenByOther); !why.empty()) GTEST_SKIP() << why;
  PixelBuffer& pixels = Buffer();
  const TRect corner{0, 0, 4, 4};
  WindowId saver = CreateSaver(pixels);
  D().SetWindowVisible(saver, true);
  ASSERT_TRUE(PumpUntil([&] { return AllOf(corner, kSaver); }));
  ASSERT_TRUE(H().HideByOther(saver, events_));
  EXPECT_TRUE(PumpUntil([&] { return !events_.hiddenByOther.empty(); }));
  EXPECT_EQ(events_.hiddenByOther, std::vector<WindowId>{saver});
  EXPECT_TRUE(PumpUntil([&] { return Count(corner, kSaver) == 0; }));
  D().DestroyNativeWindow(saver);
}

// Destroyed by another client: reported for that window; showing it again makes a new one,
// which shows its pixels.
TEST_P(DriverContract, AWindowDestroyedByAnotherClientIsReportedAndCanBeShownAgain) {
  if (std::string why = H().Cannot(Happening::DestroyedByOther); !why.empty()) GTEST_SKIP() << why;
  PixelBuffer& pixels = Buffer();
  const TRect bounds{100, 100, 316, 195};
  WindowId dialog = Create(false, bounds, pixels, kDialog);
  D().SetWindowVisible(dialog, true);
  ASSERT_TRUE(PumpUntil([&] { return AllOf(bounds, kDialog); }));
  ASSERT_TRUE(H().DestroyByOther(dialog, events_));
  EXPECT_TRUE(PumpUntil([&] { return !events_.destroyedByOther.empty(); }));
  EXPECT_EQ(events_.destroyedByOther, std::vector<WindowId>{dialog});
  D().SetWindowVisible(dialog, true);
  EXPECT_TRUE(PumpUntil([&] { return AllOf(bounds, kDialog); }));
  D().DestroyNativeWindow(dialog);
}

// The screen changes size: reported, and the screen's rectangle is the new one by then.
TEST_P(DriverContract, AChangeOfTheScreenIsReportedAndTheScreenRectFollows) {
  if (std::string why = H().Cannot(Happening::ScreenChanged); !why.empty()) GTEST_SKIP() << why;
  PixelBuffer& pixels = Buffer();
  WindowId saver = CreateSaver(pixels);
  D().SetWindowVisible(saver, true);
  ASSERT_TRUE(PumpUntil([&] { return AllOf(TRect{0, 0, 4, 4}, kSaver); }));
  const TRect before = D().ScreenRect();
  ASSERT_TRUE(H().ChangeScreen(events_));
  EXPECT_TRUE(PumpUntil([&] { return events_.screenChanges > 0; }));
  EXPECT_NE(D().ScreenRect(), before);
  D().DestroyNativeWindow(saver);
}

// A move to a monitor of another scale comes with that scale and a client area to go to.
TEST_P(DriverContract, AMoveToAnotherScaleComesWithTheScaleAndAPlaceToGo) {
  if (std::string why = H().Cannot(Happening::ScaleChanged); !why.empty()) GTEST_SKIP() << why;
  PixelBuffer& pixels = Buffer();
  WindowId dialog = Create(false, TRect{100, 100, 316, 195}, pixels, kDialog);
  D().SetWindowVisible(dialog, true);
  ASSERT_TRUE(PumpUntil([&] { return AllOf(TRect{100, 100, 316, 195}, kDialog); }));
  ASSERT_TRUE(H().MoveToScale(dialog, 192, events_));
  EXPECT_TRUE(PumpUntil([&] { return !events_.scaleChanges.empty(); }));
  ASSERT_EQ(events_.scaleChanges.size(), 1u);
  EXPECT_EQ(events_.scaleChanges[0].window, dialog);
  EXPECT_EQ(events_.scaleChanges[0].pixelsPerInch, 192);
  EXPECT_FALSE(events_.scaleChanges[0].suggested.IsEmpty());
  D().DestroyNativeWindow(dialog);
}

// The display's power saving turns the screens off, then on: each change once, in order.
TEST_P(DriverContract, TheDisplayTurnedOffAndOnIsReportedOnceEachInOrder) {
  if (std::string why = H().Cannot(Happening::DisplayPower); !why.empty()) GTEST_SKIP() << why;
  PixelBuffer& pixels = Buffer();
  WindowId saver = CreateSaver(pixels);
  D().SetWindowVisible(saver, true);
  ASSERT_TRUE(PumpUntil([&] { return AllOf(TRect{0, 0, 4, 4}, kSaver); }));
  ASSERT_TRUE(H().SetDisplayPower(saver, false, events_));
  EXPECT_TRUE(PumpUntil([&] { return !events_.displayPower.empty(); }));
  ASSERT_TRUE(H().SetDisplayPower(saver, true, events_));
  EXPECT_TRUE(PumpUntil([&] { return events_.displayPower.size() >= 2; }));
  EXPECT_EQ(events_.displayPower, (std::vector<bool>{false, true}));
  D().DestroyNativeWindow(saver);
}

// A host's window, adopted, gives its size as the bounds a maximised form takes, and its
// resizing by the host comes as a resize of the adopted window.
TEST_P(DriverContract, AnAdoptedHostWindowGivesItsSizeAndFollowsTheHostsResizing) {
  if (std::string why = H().Cannot(Happening::HostWindow); !why.empty()) GTEST_SKIP() << why;
  const std::uint64_t host = H().MakeHostWindow(152, 112);
  ASSERT_NE(host, 0u);
  std::string error;
  WindowId preview = D().AdoptNativeWindow(host, Buffer(), error);
  ASSERT_NE(preview, 0u) << error;
  EXPECT_EQ(D().MaximizedBounds(preview).Width(), 152);
  EXPECT_EQ(D().MaximizedBounds(preview).Height(), 112);
  ASSERT_TRUE(H().ResizeHostWindow(host, 200, 150, events_));
  EXPECT_TRUE(PumpUntil([&] {
    return !events_.resizes.empty() && events_.resizes.back().width == 200 &&
           events_.resizes.back().height == 150;
  }));
  for (const Recorder::Resize& resize : events_.resizes)
    EXPECT_EQ(resize.window, preview);
  EXPECT_EQ(D().MaximizedBounds(preview).Width(), 200);
  EXPECT_EQ(D().MaximizedBounds(preview).Height(), 150);
  D().DestroyNativeWindow(preview);
}

// When the display goes, the pump says so and keeps saying so, and every other call still
// returns.
TEST_P(DriverContract, TheEndOfTheDisplayEndsThePumpAndEverythingElseStillReturns) {
  PixelBuffer &dialogPixels = Buffer(), &saverPixels = Buffer();
  WindowId dialog = Create(false, TRect{100, 100, 316, 195}, dialogPixels, kDialog);
  WindowId saver = CreateSaver(saverPixels);
  D().SetWindowVisible(dialog, true);
  D().SetWindowVisible(saver, true);
  PumpUntil([&] { return AllOf(TRect{0, 0, 4, 4}, kSaver); });
  H().EndDisplay();

  const Micros start = D().Now();
  bool alive = true;
  while (alive && D().Now() - start < 5'000'000)
    alive = events_.Pump(D(), platform::kForever);
  EXPECT_FALSE(alive);
  EXPECT_FALSE(events_.Pump(D(), D().Now() + 1000)) << "and stays ended";

  D().Present(saver, D().ScreenRect());
  D().SetWindowBounds(dialog, TRect{0, 0, 10, 10});
  D().SetCursorVisible(false);
  D().Beep();
  (void)D().CursorPos();
  D().SetWindowVisible(saver, false);
  D().DestroyNativeWindow(saver);
  D().DestroyNativeWindow(dialog);
}

}  // namespace

}  // namespace contract
