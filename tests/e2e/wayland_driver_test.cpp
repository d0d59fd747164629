// The Wayland driver inside the test process, as a client of a headless sway of the test's own,
// driven by wtype and the tests' own virtual pointer, its pixels read back by grim: what is its
// own (the layer surface's keyboard, sway's placing of toplevels, several outputs); what every
// driver does is in the driver contract (tests/contract/, wayland_contract.cpp).

#include "platform/drivers/wayland/wayland_driver.h"
#include "platform/core/driver.h"
#include "platform/graphics/pixel_buffer.h"

namespace {
// Xlib's headers make None a macro, so the enumerator is named before they come in.
constexpr platform::FrameStyle kFrameless = platform::FrameStyle::None;
}  // namespace

#include "tests/e2e/sway_fixture.h"

#include <stdlib.h>

#include <algorithm>

namespace e2e {
namespace {

using platform::FrameStyle;
using platform::Micros;
using platform::PixelBuffer;
using platform::TMsg;
using platform::TRect;
using platform::WindowId;
using platform::WindowStyle;
namespace wm = platform::wm;

constexpr milliseconds kBound = 10s;

// What the driver hands back, recorded in order.
struct Recorder final : platform::DriverEvents {
  struct Activation {
    WindowId window;
    bool active;
    friend bool operator==(const Activation&, const Activation&) = default;
  };
  std::vector<TMsg> messages;
  std::vector<Activation> activations;

  void PostMessage(const TMsg& msg) override { messages.push_back(msg); }
  void WindowActivated(WindowId window, bool active) override {
    activations.push_back({window, active});
  }
  void ApplicationDeactivated(WindowId) override {}
  void WindowResized(WindowId, int, int) override {}
  void ScreenChanged() override {}
  void WindowHiddenByOther(WindowId) override {}
  void WindowDestroyedByOther(WindowId) override {}

  const TMsg* Find(std::uint16_t message) const {
    for (const TMsg& msg : messages)
      if (msg.message == message) return &msg;
    return nullptr;
  }
  // The activations from the `from`th on begin with `next` (a keyboard that goes when its tool
  // ends may leave more after them).
  ::testing::AssertionResult ActivatedSince(std::size_t from,
                                            std::initializer_list<Activation> next) const {
    if (activations.size() >= from + next.size() &&
        std::equal(next.begin(), next.end(), activations.begin() + from))
      return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "activations from " << from << " on:";
    for (std::size_t i = from; i < activations.size(); ++i)
      failure << " " << (activations[i].active ? "+" : "-") << activations[i].window;
    return failure;
  }
};

class WaylandDriverTest : public SwayTest {
 protected:
  void SetUp() override {
    SwayTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    setenv("WAYLAND_DISPLAY", WaylandSocket().c_str(), 1);
    std::string error;
    driver_ = platform::OpenWaylandDriver(error, true);
    ASSERT_TRUE(driver_) << error;
  }
  void TearDown() override {
    driver_.reset();
    SwayTest::TearDown();
  }

  WindowId Create(bool exclusive, TRect bounds, PixelBuffer& pixels, std::uint32_t colour,
                  WindowId over = 0) {
    WindowStyle style;
    style.over = over;
    style.caption = "Trelvo Test";
    style.bounds = bounds;
    style.frame = exclusive ? kFrameless : FrameStyle::Dialog;
    style.stayOnTop = exclusive;
    style.exclusive = exclusive;
    pixels.Reset(bounds.Width(), bounds.Height(), PixelBuffer::FromNative(colour));
    return driver_->CreateNativeWindow(style, pixels);
  }

  // Pumps, and between pumps asks; false when the answer never came within the bound.
  bool PumpUntil(const std::function<bool()>& condition, milliseconds bound = kBound) {
    Micros end =
        driver_->Now() + std::chrono::duration_cast<std::chrono::microseconds>(bound).count();
    do {
      if (!driver_->Pump(driver_->Now() + 10000, events_)) return condition();
      if (condition()) return true;
    } while (driver_->Now() < end);
    return false;
  }

  // The screen shows `inside` in `rect` and `outside` on the pixels around it.
  bool Shows(const TRect& rect, std::uint32_t inside, std::uint32_t outside) {
    std::optional<Shot> shot = Screen();
    if (!shot) return false;
    for (int y = rect.top - 1; y <= rect.bottom; ++y) {
      for (int x = rect.left - 1; x <= rect.right; ++x) {
        bool in = rect.Contains(x, y);
        if (shot->At(x, y) != (in ? inside : outside)) return false;
      }
    }
    return true;
  }

  std::unique_ptr<platform::Driver> driver_;
  Recorder events_;
};

// A window that lies over the exclusive one holding the screen comes up above it (the driver
// contract shows its pixels, keys and clicks there): here, the keyboard the saver's layer surface
// holds hands its keys to the box, one that was there before as well as one that comes anew, and
// the activations go in that order.
TEST_F(WaylandDriverTest, AWindowShownOverTheSaverIsAboveItAndTakesItsInput) {
  constexpr std::uint32_t kSaver = 0x2040C0;
  constexpr std::uint32_t kBox = 0xE0A010;
  const TRect screen = driver_->ScreenRect();
  ASSERT_EQ(screen, (TRect{0, 0, kScreenWidth, kScreenHeight}));
  PixelBuffer saverPixels;
  PixelBuffer boxPixels;
  WindowId saver = Create(true, screen, saverPixels, kSaver);
  const TRect bounds{300, 200, 517, 311};
  WindowId box = Create(false, bounds, boxPixels, kBox, saver);

  driver_->SetWindowVisible(saver, true);
  ASSERT_TRUE(PumpUntil([&] { return Shows(bounds, kSaver, kSaver); })) << "the saver's pixels";

  // The headless compositor's seat has a keyboard only while wtype runs; each run here types a
  // key, pauses while the test shows or hides the box (one pump of its own), and types another.
  auto type = [&](const char* first, const char* second) {
    return &Start({"wtype", "-s", "100", first, "-s", "500", second}, "wtype", true);
  };
  auto keyUp = [&](std::uint16_t key) -> const TMsg* {
    auto find = [&]() -> const TMsg* {
      for (const TMsg& msg : events_.messages)
        if (msg.message == wm::KeyUp && msg.wParam == key) return &msg;
      return nullptr;
    };
    PumpUntil([&] { return find() != nullptr; });
    return find();
  };
  Child* keyboard = type("a", "b");
  const TMsg* typed = keyUp('A');
  ASSERT_NE(typed, nullptr) << "no key";
  EXPECT_EQ(typed->hwnd, saver);
  EXPECT_TRUE(events_.ActivatedSince(0, {{saver, true}}));

  std::size_t shown = events_.activations.size();
  driver_->SetWindowVisible(box, true);
  // The saver's layer surface keeps the keyboard; its keys go to the box over it, which is the
  // active window, as the one shown last.
  typed = keyUp('B');
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->hwnd, box);
  EXPECT_TRUE(events_.ActivatedSince(shown, {{saver, false}, {box, true}}));
  ASSERT_TRUE(PumpUntil([&] { return !keyboard->Running(); }));
  ASSERT_TRUE(PumpUntil([&] { return Shows(bounds, kBox, kSaver); })) << "the box over it";

  keyboard = type("x", "c");
  typed = keyUp('X');
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->hwnd, box) << "a keyboard that comes anew comes to the box too";
  std::size_t hidden = events_.activations.size();
  driver_->SetWindowVisible(box, false);
  typed = keyUp('C');
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->hwnd, saver) << "the keys are the saver's again";
  EXPECT_TRUE(events_.ActivatedSince(hidden, {{box, false}, {saver, true}}));
  ASSERT_TRUE(PumpUntil([&] { return Shows(bounds, kSaver, kSaver); })) << "the saver again";
  EXPECT_TRUE(PumpUntil([&] { return !keyboard->Running(); }));
}

// Only the window that lies over the saver goes over it: the dialog stays below, as on X11. When
// the saver goes (a preview ending with a box up), the box over it becomes a window of its own
// again, beside the dialog.
TEST_F(WaylandDriverTest, OnlyAWindowShownAfterTheSaverGoesOverItAndOutlivesIt) {
  constexpr std::uint32_t kSaver = 0x2040C0;
  constexpr std::uint32_t kDialog = 0x30C050;
  constexpr std::uint32_t kBox = 0xE0A010;
  PixelBuffer saverPixels;
  PixelBuffer dialogPixels;
  PixelBuffer boxPixels;
  const TRect dialogBounds{100, 100, 400, 300};
  const TRect boxBounds{600, 400, 817, 511};
  WindowId dialog = Create(false, dialogBounds, dialogPixels, kDialog);
  WindowId saver = Create(true, driver_->ScreenRect(), saverPixels, kSaver);
  WindowId box = Create(false, boxBounds, boxPixels, kBox, saver);
  // How many pixels of the screen show each window, and the desktop.
  struct Seen {
    int saver = 0, dialog = 0, box = 0, background = 0;
  } seen;
  auto count = [&] {
    seen = Seen{};
    std::optional<Shot> shot = Screen();
    if (!shot) return false;
    for (std::uint32_t pixel : shot->pixels) {
      seen.saver += pixel == kSaver;
      seen.dialog += pixel == kDialog;
      seen.box += pixel == kBox;
      seen.background += pixel == kBackground;
    }
    return true;
  };
  const int boxArea = boxBounds.Width() * boxBounds.Height();
  const int dialogArea = dialogBounds.Width() * dialogBounds.Height();

  driver_->SetWindowVisible(dialog, true);
  ASSERT_TRUE(PumpUntil([&] { return count() && seen.dialog == dialogArea; })) << "the dialog";
  driver_->SetWindowVisible(saver, true);
  driver_->SetWindowVisible(box, true);
  ASSERT_TRUE(PumpUntil([&] {
    return count() && seen.box == boxArea && seen.saver == kScreenWidth * kScreenHeight - boxArea;
  })) << "the saver over the dialog, the box over the saver";

  driver_->SetWindowVisible(saver, false);
  EXPECT_TRUE(PumpUntil([&] {
    // sway floats both in the middle, the box above.
    return count() && seen.box == boxArea && seen.dialog > 0 && seen.saver == 0 &&
           seen.background > 0;
  })) << "the box and the dialog on the desktop: "
      << seen.box << " of the box, " << seen.dialog << " of the dialog";
}

// With two outputs side by side, a box on the second lies over the saver's surface there, at its
// place in the layout.
TEST_F(WaylandDriverTest, ABoxOverTheSaverLiesOnTheOutputThatHoldsItsCentre) {
  constexpr std::uint32_t kSaver = 0x2040C0;
  constexpr std::uint32_t kBox = 0xE0A010;
  ASSERT_TRUE(Run({"swaymsg", "create_output"}, true));
  ASSERT_TRUE(PumpUntil([&] { return driver_->ScreenRect().Width() > kScreenWidth; }));
  PixelBuffer saverPixels;
  PixelBuffer boxPixels;
  WindowId saver = Create(true, driver_->ScreenRect(), saverPixels, kSaver);
  const TRect bounds{kScreenWidth + 100, 300, kScreenWidth + 317, 411};
  WindowId box = Create(false, bounds, boxPixels, kBox, saver);
  driver_->SetWindowVisible(saver, true);
  driver_->SetWindowVisible(box, true);
  EXPECT_TRUE(PumpUntil([&] { return Shows(bounds, kBox, kSaver); }));
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// Scattered changes, presented one batch a pump while the compositor holds the buffer shown
// last, are in the buffers it shows on each output, in its own pixels: a plain one and one at
// scale 2 beside it, each showing its part of the pixels one to one.
TEST_F(WaylandDriverTest, EachOutputShowsExactlyItsPartOfThePixels) {
  ASSERT_TRUE(Run({"swaymsg", "create_output"}, true));
  ASSERT_TRUE(
      Run({"swaymsg", "output", "HEADLESS-2", "resolution", "1024x768", "scale", "2"}, true));
  ASSERT_TRUE(PumpUntil([&] { return driver_->ScreenRect().Width() == 2 * kScreenWidth; }))
      << "the second output never came";
  const TRect screen = driver_->ScreenRect();
  ASSERT_EQ(screen, (TRect{0, 0, 2 * kScreenWidth, kScreenHeight}));
  PixelBuffer pixels;
  WindowId saver = Create(true, screen, pixels, 0x000000);
  driver_->SetWindowVisible(saver, true);
  // Small marks far apart, over both outputs and across their edge, in many batches.
  std::uint32_t seed = 12345;
  auto next = [&](int below) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(below));
  };
  for (int batch = 0; batch < 60; ++batch) {
    for (int mark = 0; mark < 3; ++mark) {
      int x = batch % 10 == 0 ? kScreenWidth - 2 : next(screen.Width() - 4);
      int y = next(screen.Height() - 4);
      std::uint32_t colour = 0x101010u + static_cast<std::uint32_t>(next(0xEFEFEF));
      for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 4; ++dx)
          pixels.Row(y + dy)[x + dx] = colour;
      pixels.MarkDirty(TRect{x, y, x + 4, y + 3});
    }
    driver_->Present(saver, pixels.TakeDirty());
    ASSERT_TRUE(driver_->Pump(driver_->Now() + 5000, events_));
  }
  // The compositor paints again only what a commit damages: a new background below the saver
  // has it paint every output whole from the buffers it holds now.
  ASSERT_TRUE(Run({"swaymsg", "output", "*", "bg", "#00ff00", "solid_color"}, true));
  auto differences = [&](const char* output, int fromX) {
    std::optional<Shot> shot = Screen(output);
    if (!shot || shot->width != kScreenWidth || shot->height != kScreenHeight) return -1;
    int wrong = 0;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        wrong += shot->At(x, y) != (pixels.Row(y)[fromX + x] & 0xFFFFFFu);
    return wrong;
  };
  int wrong[2] = {-1, -1};
  EXPECT_TRUE(PumpUntil([&] {
    wrong[0] = differences("HEADLESS-1", 0);
    wrong[1] = differences("HEADLESS-2", kScreenWidth);
    return wrong[0] == 0 && wrong[1] == 0;
  })) << wrong[0]
      << " pixels differ on the first output, " << wrong[1] << " on the second";
}

}  // namespace
}  // namespace e2e
