#pragma once

// What the platform expects of every driver, said once and run on each: a driver's tests add a
// harness for it (its driver, a way to give it a user's input and to read back its screen) and
// instantiate the suite with a factory that makes one.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/driver.h"
#include "platform/graphics/pixel_buffer.h"

namespace contract {

using platform::Micros;
using platform::TMsg;
using platform::TPoint;
using platform::TRect;
using platform::WindowId;

// Pixels read back from the screen, 0x00RRGGBB as the pixel buffers hold them.
struct Picture {
  TRect rect;  // where they lie, in screen coordinates
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int screenX, int screenY) const {
    return pixels[static_cast<std::size_t>(screenY - rect.top) * rect.Width() + screenX -
                  rect.left];
  }
};

// What the driver hands back, in order. Everything must come from inside Pump: a driver that
// calls back from inside another of its calls would run a handler inside another.
class Recorder final : public platform::DriverEvents {
 public:
  struct Activation {
    WindowId window;
    bool active;
    friend bool operator==(const Activation&, const Activation&) = default;
  };
  // What the display or another client did to a window or the screen.
  struct Resize {
    WindowId window;
    int width;
    int height;
  };
  struct ScaleChange {
    WindowId window;
    int pixelsPerInch;
    TRect suggested;
  };
  std::vector<TMsg> messages;
  std::vector<Activation> activations;
  std::vector<WindowId> deactivations;
  std::vector<Resize> resizes;
  std::vector<WindowId> hiddenByOther;
  std::vector<WindowId> destroyedByOther;
  std::vector<ScaleChange> scaleChanges;
  std::vector<bool> displayPower;
  int screenChanges = 0;

  bool Pump(platform::Driver& driver, Micros deadline);
  const TMsg* Find(std::uint16_t message, std::size_t from = 0) const;
  // The first mouse move to that place on the screen.
  const TMsg* FindMoveTo(TPoint screen) const;

  void PostMessage(const TMsg& msg) override;
  void WindowActivated(WindowId window, bool active) override;
  void ApplicationDeactivated(WindowId window) override;
  void WindowResized(WindowId window, int clientWidth, int clientHeight) override;
  void ScreenChanged() override;
  void WindowHiddenByOther(WindowId window) override;
  void WindowDestroyedByOther(WindowId window) override;
  void WindowScaleChanged(WindowId window, int pixelsPerInch, const TRect& suggested) override;
  void DisplayPowerChanged(bool on) override;

 private:
  void Check(const char* what) const;
  bool pumping_ = false;
};

// A user's input, as a harness gives it through the display.
enum class KeyAction {
  Down,
  Up,
  Hold,  // down, and held long enough for the system to repeat it
};
struct KeyStep {
  std::uint16_t key;  // a virtual key
  KeyAction action;
};
enum class Button { Left, Middle, Right };

// What a driver cannot do by its nature; the tests that need it skip, saying why.
struct Capabilities {
  // The system tells the pointer's place before the pointer has moved over one of the
  // program's windows (not Wayland, which tells a client only as the pointer enters it).
  bool cursorBeforeMove = true;
  // A window shown on its own lies where its bounds say (a Wayland compositor places its
  // toplevels itself; windows over an exclusive one lie at their bounds everywhere).
  bool placesWindowsAlone = true;
  // An exclusive window lies at its bounds (on Wayland it covers every output, whatever they).
  bool exclusiveAtItsBounds = true;
  // The screen shows a window's pixels as they were last presented, not as they are now (the
  // headless screen is the pixels themselves).
  bool showsOnlyPresented = true;
  // Keys and pointer moves can be given together, so that a move shows the keys held.
  bool keysDuringMoves = true;
  // The system tells of the activations of the program's own windows (the application object
  // activates the window it shows on its own; headless, nothing else does).
  bool reportsActivations = true;
  // Another application's window can be given the input focus.
  bool otherApplications = true;
  // With Alt held every key message is a system one, Alt's own release included (Windows makes
  // Alt's release after another key a plain key-up).
  bool altReleaseIsSystem = true;
};

// What the display or another client may do to the program's windows, which a driver reports.
enum class Happening {
  ResizedByOther,    // another client (a window manager) resizes a shown window
  HiddenByOther,     // another client hides a shown window
  DestroyedByOther,  // another client destroys a shown window
  ScreenChanged,     // the screen changes size
  ScaleChanged,      // a window goes to a monitor of another scale
  DisplayPower,      // the display's power saving turns the screens off and on again
  HostWindow,        // a host program's window, adopted, is resized by the host
};

// One driver under test on a display of the test's own, and the display's user.
class Harness {
 public:
  virtual ~Harness() = default;
  virtual platform::Driver& Driver() = 0;
  virtual Capabilities Can() const { return {}; }
  // Input; a move goes to its place from elsewhere, so that it is a move even where the
  // pointer already was. Each returns once the display has taken it, pumping `events` meanwhile
  // where the display needs the program's answers. False when the input could not be given.
  virtual bool MovePointer(TPoint screen, Recorder& events) = 0;
  // A move with `key` held down during it (only where keysDuringMoves).
  virtual bool MovePointerHolding(TPoint screen, std::uint16_t key, Recorder& events) = 0;
  virtual bool Click(Button button, Recorder& events) = 0;  // where the pointer is
  virtual bool Keys(const std::vector<KeyStep>& steps, Recorder& events) = 0;
  // What the screen shows in `rect`; nothing when it could not be read.
  virtual std::optional<Picture> Screen(const TRect& rect, Recorder& events) = 0;
  // Another application takes the input focus (only where otherApplications).
  virtual bool FocusOtherApplication(Recorder& events) = 0;
  // The display goes away under the driver, as a server that ends.
  virtual void EndDisplay() = 0;

  // Why this harness cannot make a happening come about, so that its test skips saying so;
  // empty where it can, by the calls below. Each call returns once the display has taken it,
  // false where it failed.
  virtual std::string Cannot(Happening) const { return "the harness cannot make it happen"; }
  virtual bool ResizeByOther(WindowId, int /*width*/, int /*height*/, Recorder&) { return false; }
  virtual bool HideByOther(WindowId, Recorder&) { return false; }
  virtual bool DestroyByOther(WindowId, Recorder&) { return false; }
  // The screen changes to another size, which the harness chooses.
  virtual bool ChangeScreen(Recorder&) { return false; }
  virtual bool MoveToScale(WindowId, int /*pixelsPerInch*/, Recorder&) { return false; }
  // `shown` is a window on the screen, for systems that tell each window.
  virtual bool SetDisplayPower(WindowId /*shown*/, bool /*on*/, Recorder&) { return false; }
  // A host program's window of that client size, for the driver to adopt: its native id, 0
  // where it could not be made. The harness destroys it at its end.
  virtual std::uint64_t MakeHostWindow(int /*width*/, int /*height*/) { return 0; }
  virtual bool ResizeHostWindow(std::uint64_t, int /*width*/, int /*height*/, Recorder&) {
    return false;
  }
};

struct Factory {
  std::string name;
  // Nothing when the display could not be had; the reason is the test's failure or skip.
  std::function<std::unique_ptr<Harness>()> make;
};

// A factory's `make` for a harness that can fail to reach its display, which it tells by Ready().
template <class ReadyHarness>
std::unique_ptr<Harness> MakeWhenReady() {
  auto harness = std::make_unique<ReadyHarness>();
  if (!harness->Ready()) return nullptr;
  return harness;
}

inline void PrintTo(const Factory& factory, std::ostream* out) {
  *out << factory.name;
}

inline std::string FactoryName(const ::testing::TestParamInfo<Factory>& info) {
  return info.param.name;
}

class DriverContract : public ::testing::TestWithParam<Factory> {
 protected:
  void SetUp() override;
  void TearDown() override;

  platform::Driver& D() { return harness_->Driver(); }
  Harness& H() { return *harness_; }
  // Pumps until the condition holds; false when it never did within the bound.
  bool PumpUntil(const std::function<bool()>& condition, Micros bound = 10'000'000);
  // Pumps until what the last calls brought has been handed over: two pumps in a row sleep to
  // their deadlines. False when that never came within the bound.
  bool Settle();
  // Whether the screen shows `expected` at `bounds` (the buffer's pixels from its top-left).
  bool ScreenShows(const TRect& bounds, const platform::PixelBuffer& expected);
  // An exclusive window (the saver) or a dialog, filled with `colour` (0x00RRGGBB), lying over
  // the window `over` (0: none).
  WindowId Create(bool exclusive, const TRect& bounds, platform::PixelBuffer& pixels,
                  std::uint32_t colour, WindowId over = 0);
  // An exclusive window over the whole screen, in the saver's colour.
  WindowId CreateSaver(platform::PixelBuffer& pixels);
  // How many pixels of `rect` show `colour`; -1 when the screen could not be read.
  int Count(const TRect& rect, std::uint32_t colour);
  bool AllOf(const TRect& rect, std::uint32_t colour);
  // The window at `bounds` shows its pixels, with the saver's colour on a ring around it.
  bool ShowsOverSaver(const TRect& bounds, const platform::PixelBuffer& pixels);
  // The key messages that came, with the characters of the key-downs.
  std::vector<TMsg> KeyMessages() const;
  // Shows the saver and puts the pointer on it, so that every driver knows where it is.
  void ShowSaverWithPointerAt(WindowId saver, TPoint at);
  // Mouse messages carry the client coordinates of the window they go to and the cursor's
  // screen position, which the driver also tells, in a window at `bounds` placed so.
  enum class MousePlace { Alone, OverTheSaver, TheSaverItself };
  void MouseMessagesIn(MousePlace place, const TRect& bounds);

  // A window's pixels, kept until the driver has gone: a test that stops early leaves its
  // windows to the driver's end.
  platform::PixelBuffer& Buffer();

  Recorder events_;

 private:
  std::deque<platform::PixelBuffer> buffers_;
  std::unique_ptr<Harness> harness_;
};

}  // namespace contract
