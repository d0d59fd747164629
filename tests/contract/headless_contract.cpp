// The contract on the headless driver: input scripted at the virtual now, the screen put together
// from the shown windows' pixels.

#include <bitset>

#include "platform/drivers/headless/headless_driver.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/graphics/text_service.h"
#include "tests/contract/driver_contract.h"

namespace contract {
namespace {

namespace vk = platform::vk;
using platform::HeadlessDriver;

class HeadlessHarness final : public Harness {
 public:
  platform::Driver& Driver() override { return driver_; }
  Capabilities Can() const override {
    Capabilities can;
    can.showsOnlyPresented = false;
    can.reportsActivations = false;
    return can;
  }

  bool MovePointer(TPoint screen, Recorder&) override {
    driver_.MoveMouse(driver_.Now(), screen.x, screen.y);
    return true;
  }
  bool MovePointerHolding(TPoint screen, std::uint16_t key, Recorder& events) override {
    return Keys({{key, KeyAction::Down}}, events) && MovePointer(screen, events) &&
           Keys({{key, KeyAction::Up}}, events);
  }
  bool Click(Button button, Recorder&) override {
    const TPoint at = driver_.CursorPos();
    driver_.Click(driver_.Now(), at.x, at.y, static_cast<platform::MouseButton>(button));
    return true;
  }
  bool Keys(const std::vector<KeyStep>& steps, Recorder&) override {
    const Micros now = driver_.Now();
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const KeyStep& step = steps[i];
      const bool pressed = step.action == KeyAction::Down && i + 1 < steps.size() &&
                           steps[i + 1].key == step.key && steps[i + 1].action == KeyAction::Up;
      if (pressed) {
        driver_.PressKey(now, step.key, Typed(step.key));
        ++i;
      } else if (step.action == KeyAction::Up) {
        driver_.ReleaseKey(now, step.key);
        held_.reset(step.key & 0xFF);
      } else {
        // Held long enough, the system repeats the key-down.
        for (int times = step.action == KeyAction::Hold ? 2 : 1; times > 0; --times)
          driver_.HoldKey(now, step.key);
        held_.set(step.key & 0xFF);
      }
    }
    return true;
  }

  std::optional<Picture> Screen(const TRect& rect, Recorder&) override {
    Picture picture{rect, std::vector<std::uint32_t>(
                              static_cast<std::size_t>(rect.Width()) * rect.Height(), 0)};
    for (WindowId id : driver_.VisibleWindows()) {
      const HeadlessDriver::Window* window = driver_.FindWindow(id);
      const TRect& bounds = window->style.bounds;
      for (int y = std::max(rect.top, bounds.top); y < std::min(rect.bottom, bounds.bottom); ++y)
        for (int x = std::max(rect.left, bounds.left); x < std::min(rect.right, bounds.right); ++x)
          picture.pixels[static_cast<std::size_t>(y - rect.top) * rect.Width() + x - rect.left] =
              window->pixels->Row(y - bounds.top)[x - bounds.left] & 0xFFFFFF;
    }
    return picture;
  }

  bool FocusOtherApplication(Recorder&) override {
    driver_.FocusOtherApplication(driver_.Now());
    return true;
  }

  // The script has run out: nothing can ever come again.
  void EndDisplay() override { driver_.SetTimeLimit(driver_.Now()); }

  // What the desktop does is scripted at the virtual now; the window another client hides or
  // destroys is the topmost, which the tests' window is.
  std::string Cannot(Happening what) const override {
    if (what == Happening::ResizedByOther) return "no window manager resizes headless windows";
    return "";
  }
  bool HideByOther(WindowId, Recorder&) override {
    driver_.HideTopmostByOther(driver_.Now());
    return true;
  }
  bool DestroyByOther(WindowId, Recorder&) override {
    driver_.DestroyTopmostByOther(driver_.Now());
    return true;
  }
  bool ChangeScreen(Recorder&) override {
    const TRect screen = driver_.ScreenRect();
    driver_.ChangeScreenSize(driver_.Now(), screen.Width() + 200, screen.Height());
    return true;
  }
  bool MoveToScale(WindowId window, int pixelsPerInch, Recorder&) override {
    driver_.MoveToScale(driver_.Now(), window, pixelsPerInch, TPoint{1400, 300});
    return true;
  }
  bool SetDisplayPower(WindowId, bool on, Recorder&) override {
    driver_.SetDisplayPower(driver_.Now(), on);
    return true;
  }
  std::uint64_t MakeHostWindow(int width, int height) override {
    driver_.AddHostWindow(kHost, width, height);
    return kHost;
  }
  bool ResizeHostWindow(std::uint64_t native, int width, int height, Recorder&) override {
    driver_.ResizeHostWindow(driver_.Now(), native, width, height);
    return true;
  }

 private:
  // What the key types with the modifiers held, as a keyboard layout would say.
  char Typed(std::uint16_t key) const {
    const bool shift = held_.test(vk::Shift), control = held_.test(vk::Control);
    if (key >= 'A' && key <= 'Z') {
      if (control) return static_cast<char>(key - 'A' + 1);
      return static_cast<char>(shift ? key : key - 'A' + 'a');
    }
    if (key >= '0' && key <= '9') return static_cast<char>(key);
    switch (key) {
      case vk::Return:
        return 13;
      case vk::Escape:
        return 27;
      case vk::Tab:
        return 9;
      case vk::Back:
        return 8;
      case vk::Space:
        return ' ';
      default:
        return 0;
    }
  }

  static constexpr std::uint64_t kHost = 0x4A0001;
  HeadlessDriver driver_;
  std::bitset<256> held_;
};

INSTANTIATE_TEST_SUITE_P(Headless, DriverContract,
                         ::testing::Values(Factory{
                             "headless", [] { return std::make_unique<HeadlessHarness>(); }}),
                         FactoryName);

}  // namespace
}  // namespace contract
