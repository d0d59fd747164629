// The driver contract on the Wayland driver, as a client of a headless sway of the test's own:
// its input given by wtype and the tests' own virtual pointer, its screen read back by grim.

#include "platform/drivers/wayland/wayland_driver.h"
#include "tests/contract/driver_contract.h"
#include "tests/e2e/sway_fixture.h"

#include <stdlib.h>

namespace e2e {
namespace {

namespace fs = std::filesystem;
using contract::Button;
using contract::KeyAction;
using contract::KeyStep;
using contract::Picture;
using contract::Recorder;
using platform::TPoint;
using platform::TRect;
namespace vk = platform::vk;

// The compositor, as the fixture starts it, outside a test of its own.
class SwayServer final : public SwayTest {
 public:
  using SwayTest::EndCompositor;
  using SwayTest::InBase;
  using SwayTest::Run;
  using SwayTest::Screen;
  using SwayTest::SetUp;
  using SwayTest::Start;
  using SwayTest::TearDown;
  using SwayTest::WaylandSocket;
  void TestBody() override {}
};

// wtype's name of a virtual key, and whether wtype holds it as a modifier.
struct WtypeKey {
  std::string name;
  bool modifier = false;
};
WtypeKey KeyName(std::uint16_t key) {
  if (key >= 'A' && key <= 'Z') return {std::string(1, static_cast<char>(key - 'A' + 'a'))};
  if (key >= '0' && key <= '9') return {std::string(1, static_cast<char>(key))};
  switch (key) {
    case vk::Return:
      return {"Return"};
    case vk::Escape:
      return {"Escape"};
    case vk::Tab:
      return {"Tab"};
    case vk::Back:
      return {"BackSpace"};
    case vk::Delete:
      return {"Delete"};
    case vk::Left:
      return {"Left"};
    case vk::Right:
      return {"Right"};
    case vk::Up:
      return {"Up"};
    case vk::Down:
      return {"Down"};
    case vk::Home:
      return {"Home"};
    case vk::End:
      return {"End"};
    case vk::Space:
      return {"space"};
    case vk::Shift:
      return {"Shift_L", true};
    case vk::Control:
      return {"Control_L", true};
    case vk::Menu:
      return {"Alt_L", true};
    default:
      return {""};
  }
}

// wtype's name of a modifier's state.
std::string Modifier(std::uint16_t key) {
  return key == vk::Shift ? "shift" : key == vk::Control ? "ctrl" : "alt";
}

class WaylandHarness final : public contract::Harness {
 public:
  WaylandHarness() {
    server_.SetUp();
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return;
    setenv("WAYLAND_DISPLAY", server_.WaylandSocket().c_str(), 1);
    std::string error;
    driver_ = platform::OpenWaylandDriver(error, true);
    EXPECT_TRUE(driver_) << error;
  }
  ~WaylandHarness() override {
    driver_.reset();
    server_.TearDown();
  }
  bool Ready() const { return driver_ != nullptr; }

  platform::Driver& Driver() override { return *driver_; }
  contract::Capabilities Can() const override {
    contract::Capabilities can;
    can.cursorBeforeMove = false;
    can.placesWindowsAlone = false;
    can.exclusiveAtItsBounds = false;
    can.keysDuringMoves = false;
    can.otherApplications = false;
    return can;
  }

  // To the screen's corner, then to the place.
  bool MovePointer(TPoint screen, Recorder& events) override {
    return Drive({server_.InBase("virtual_pointer").string(), "move", "-3000", "-3000",
                  std::to_string(screen.x), std::to_string(screen.y)},
                 events);
  }
  bool MovePointerHolding(TPoint, std::uint16_t, Recorder&) override { return false; }
  bool Click(Button button, Recorder& events) override {
    const char* name = button == Button::Left     ? "left"
                       : button == Button::Middle ? "middle"
                                                  : "right";
    return Drive({server_.InBase("virtual_pointer").string(), "click", name}, events);
  }
  // One run of wtype: the keyboard it makes is on the seat only while it runs.
  bool Keys(const std::vector<KeyStep>& steps, Recorder& events) override {
    // The keyboard enters our surface first: a key that comes with its entering is the
    // compositor's question (a new keyboard's first key), not this suite's.
    std::vector<std::string> args{"wtype", "-s", "100"};
    bool shift = false;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const KeyStep& step = steps[i];
      const WtypeKey key = KeyName(step.key);
      const bool up = step.action == KeyAction::Up;
      if (step.key == vk::Shift) shift = !up;
      // wtype's keys have one level each, and it reads key names without case: with Shift held
      // a letter's press and release is its capital typed as text.
      if (shift && step.key >= 'A' && step.key <= 'Z' && step.action == KeyAction::Down &&
          i + 1 < steps.size() && steps[i + 1].key == step.key &&
          steps[i + 1].action == KeyAction::Up) {
        args.insert(args.end(), {std::string(1, static_cast<char>(step.key)), "-s", "20"});
        ++i;
        continue;
      }
      // A modifier is a key of its own, and a state the compositor tells after each of its
      // presses and releases.
      args.push_back(up ? "-p" : "-P");
      args.push_back(key.name);
      if (key.modifier) args.insert(args.end(), {up ? "-m" : "-M", Modifier(step.key)});
      // The driver repeats a key held past the compositor's delay.
      if (step.action == KeyAction::Hold) args.insert(args.end(), {"-s", "1000"});
      args.insert(args.end(), {"-s", "20"});
    }
    return Drive(args, events);
  }
  std::optional<Picture> Screen(const TRect& rect, Recorder& events) override {
    std::optional<Shot> shot = server_.Screen();
    events.Pump(*driver_, driver_->Now());
    if (!shot || rect.left < 0 || rect.top < 0 || rect.right > shot->width ||
        rect.bottom > shot->height)
      return std::nullopt;
    Picture picture{rect, {}};
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x)
        picture.pixels.push_back(shot->At(x, y));
    return picture;
  }
  bool FocusOtherApplication(Recorder&) override { return false; }
  void EndDisplay() override { server_.EndCompositor(); }

  // Of what the display does, a compositor lets a client see only its outputs' changes.
  std::string Cannot(contract::Happening what) const override {
    switch (what) {
      case contract::Happening::ResizedByOther:
        return "a toplevel keeps the size the program gives it, whatever the compositor "
               "suggests: the driver reports no resize";
      case contract::Happening::HiddenByOther:
      case contract::Happening::DestroyedByOther:
        return "no client can hide or destroy another's surface";
      case contract::Happening::ScaleChanged:
        return "the driver fits each output's buffers to its scale itself and reports no change "
               "of scale";
      case contract::Happening::DisplayPower:
        return "sway's headless outputs cannot be turned off";
      case contract::Happening::HostWindow:
        return "no client's surface is lent to another: the driver refuses every host window";
      default:
        return "";
    }
  }
  // A second output, beside the first.
  bool ChangeScreen(Recorder&) override { return server_.Run({"swaymsg", "create_output"}, true); }

 private:
  // Runs an input tool while pumping: the seat's device it makes needs us bound to it meanwhile.
  bool Drive(const std::vector<std::string>& argv, Recorder& events) {
    Child& tool = server_.Start(argv, fs::path(argv[0]).filename().string(), true);
    const platform::Micros end = driver_->Now() + 10'000'000;
    while (tool.Running() && driver_->Now() < end)
      events.Pump(*driver_, driver_->Now() + 10'000);
    return tool.WaitForExit(0ms) == 0;
  }

  SwayServer server_;
  std::unique_ptr<platform::Driver> driver_;
};

}  // namespace
}  // namespace e2e

namespace contract {
INSTANTIATE_TEST_SUITE_P(Wayland, DriverContract,
                         ::testing::Values(Factory{"wayland", &MakeWhenReady<e2e::WaylandHarness>}),
                         FactoryName);
}  // namespace contract
