// The driver contract on the X11 driver, against a private X server, its input given by xdotool
// (XTEST) and its screen read back from the root window.

#include "platform/drivers/x11/x11_driver.h"
#include "tests/contract/driver_contract.h"
#include "tests/e2e/xvfb_fixture.h"

#include <stdlib.h>

namespace e2e {
namespace {

using contract::Button;
using contract::KeyAction;
using contract::KeyStep;
using contract::Picture;
using contract::Recorder;
using platform::TPoint;
using platform::TRect;
namespace vk = platform::vk;

// The server, as the fixture starts it, outside a test of its own.
class XvfbServer final : public XvfbTest {
 public:
  using XvfbTest::Attributes;
  using XvfbTest::DisplayName;
  using XvfbTest::KillServer;
  using XvfbTest::ReadPixels;
  using XvfbTest::Root;
  using XvfbTest::SetUp;
  using XvfbTest::StartOther;
  using XvfbTest::TearDown;
  using XvfbTest::X;
  using XvfbTest::XdoTool;
  void TestBody() override {}
};

// xdotool's name of a virtual key.
std::string KeyName(std::uint16_t key) {
  if (key >= 'A' && key <= 'Z') return std::string(1, static_cast<char>(key - 'A' + 'a'));
  if (key >= '0' && key <= '9') return std::string(1, static_cast<char>(key));
  switch (key) {
    case vk::Return:
      return "Return";
    case vk::Escape:
      return "Escape";
    case vk::Tab:
      return "Tab";
    case vk::Back:
      return "BackSpace";
    case vk::Delete:
      return "Delete";
    case vk::Left:
      return "Left";
    case vk::Right:
      return "Right";
    case vk::Up:
      return "Up";
    case vk::Down:
      return "Down";
    case vk::Home:
      return "Home";
    case vk::End:
      return "End";
    case vk::Space:
      return "space";
    case vk::Shift:
      return "shift";
    case vk::Control:
      return "ctrl";
    case vk::Menu:
      return "alt";
    default:
      return "";
  }
}

class X11Harness final : public contract::Harness {
 public:
  X11Harness() {
    server_.SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    setenv("DISPLAY", server_.DisplayName().c_str(), 1);
    std::string error;
    driver_ = platform::OpenX11Driver(error);
    EXPECT_TRUE(driver_) << error;
  }
  ~X11Harness() override {
    driver_.reset();
    if (other_ != 0 && server_.X()) XDestroyWindow(server_.X(), other_);
    if (host_ != 0 && server_.X()) XDestroyWindow(server_.X(), host_);
    server_.TearDown();
  }
  bool Ready() const { return driver_ != nullptr; }

  platform::Driver& Driver() override { return *driver_; }

  bool MovePointer(TPoint screen, Recorder&) override {
    return server_.XdoTool({"mousemove", std::to_string(screen.x), std::to_string(screen.y)});
  }
  bool MovePointerHolding(TPoint screen, std::uint16_t key, Recorder&) override {
    return server_.XdoTool({"keydown", KeyName(key), "mousemove", std::to_string(screen.x),
                            std::to_string(screen.y), "keyup", KeyName(key)});
  }
  bool Click(Button button, Recorder&) override {
    // The wheel has no message: the first button message is the real click's.
    const char* number = button == Button::Left ? "1" : button == Button::Middle ? "2" : "3";
    return server_.XdoTool({"click", "4", "click", number});
  }
  // A held key stays down until the driver has had its first repeat (the server repeats a key
  // held past its delay, 660 ms unless set), however long the server takes to make it.
  bool Keys(const std::vector<KeyStep>& steps, Recorder& events) override {
    std::vector<std::string> args{"xdotool"};
    for (const KeyStep& step : steps) {
      args.push_back(step.action == KeyAction::Up ? "keyup" : "keydown");
      args.push_back(KeyName(step.key));
      if (step.action != KeyAction::Hold) continue;
      if (!RunPumping(args, events)) return false;
      args = {"xdotool"};
      const platform::Micros end = driver_->Now() + 10'000'000;
      while (!Repeated(step.key, events) && driver_->Now() < end)
        events.Pump(*driver_, driver_->Now() + 10'000);
      if (!Repeated(step.key, events)) return false;
    }
    return args.size() == 1 || RunPumping(args, events);
  }
  std::optional<Picture> Screen(const TRect& rect, Recorder&) override {
    Shot shot =
        server_.ReadPixels(server_.Root(), rect.left, rect.top, rect.Width(), rect.Height());
    if (shot.width != rect.Width()) return std::nullopt;
    return Picture{rect, std::move(shot.pixels)};
  }
  // Another client's window, given the focus.
  bool FocusOtherApplication(Recorder&) override {
    Display* x = server_.X();
    other_ = XCreateSimpleWindow(x, server_.Root(), 600, 500, 100, 100, 0, 0, 0xFFFFFF);
    XMapRaised(x, other_);
    XSync(x, False);
    if (!WaitUntil([&] { return server_.Attributes(other_).map_state == IsViewable; }))
      return false;
    XSetInputFocus(x, other_, RevertToParent, CurrentTime);
    XSync(x, False);
    return true;
  }
  void EndDisplay() override { server_.KillServer(); }

  // Another client, as a window manager or a host program would, on the test's own connection.
  std::string Cannot(contract::Happening what) const override {
    switch (what) {
      case contract::Happening::ScreenChanged:
        return "Xvfb's screen keeps the size it started with (the desktop tests change the "
               "dummy-driver server's)";
      case contract::Happening::ScaleChanged:
        return "X tells one scale for the whole screen, in the desktop's resources: the driver "
               "reports no move to another";
      case contract::Happening::DisplayPower:
        return "Xvfb offers no DPMS";
      default:
        return "";
    }
  }
  bool ResizeByOther(platform::WindowId window, int width, int height, Recorder&) override {
    XResizeWindow(server_.X(), static_cast<Window>(window), static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    XSync(server_.X(), False);
    return true;
  }
  bool HideByOther(platform::WindowId window, Recorder&) override {
    XUnmapWindow(server_.X(), static_cast<Window>(window));
    XSync(server_.X(), False);
    return true;
  }
  bool DestroyByOther(platform::WindowId window, Recorder&) override {
    XDestroyWindow(server_.X(), static_cast<Window>(window));
    XSync(server_.X(), False);
    return true;
  }
  std::uint64_t MakeHostWindow(int width, int height) override {
    Display* x = server_.X();
    host_ = XCreateSimpleWindow(x, server_.Root(), 0, 0, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), 0, 0, 0);
    XMapWindow(x, host_);
    XSync(x, False);
    return host_;
  }
  bool ResizeHostWindow(std::uint64_t native, int width, int height, Recorder&) override {
    XResizeWindow(server_.X(), static_cast<Window>(native), static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    XSync(server_.X(), False);
    return true;
  }

 private:
  // Runs xdotool, pumping meanwhile as a program does while a key is held: the driver asks the
  // server for repeats without releases at its first key.
  bool RunPumping(const std::vector<std::string>& args, Recorder& events) {
    Child& tool = server_.StartOther(args, "xdotool-keys");
    const platform::Micros end = driver_->Now() + 10'000'000;
    while (tool.Running() && driver_->Now() < end)
      events.Pump(*driver_, driver_->Now() + 10'000);
    return tool.WaitForExit(0ms) == 0;
  }
  // Whether a key-down of `key` that says it was down already has come.
  static bool Repeated(std::uint16_t key, const Recorder& events) {
    for (const platform::TMsg& msg : events.messages)
      if (msg.message == platform::wm::KeyDown && msg.wParam == key &&
          (msg.lParam & platform::kf::WasDown) != 0)
        return true;
    return false;
  }

  XvfbServer server_;
  std::unique_ptr<platform::Driver> driver_;
  Window other_ = 0;
  Window host_ = 0;
};

}  // namespace
}  // namespace e2e

namespace contract {
INSTANTIATE_TEST_SUITE_P(X11, DriverContract,
                         ::testing::Values(Factory{"x11", &MakeWhenReady<e2e::X11Harness>}),
                         FactoryName);
}  // namespace contract
