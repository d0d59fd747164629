// The saver as a native client of a headless sway: overlay layer surfaces on every output,
// input through the compositor (the tests' own virtual pointer, wtype's virtual keyboard).

#include <signal.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "tests/e2e/settings_dialog_layout.h"
#include "tests/e2e/sway_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/process_wakeups.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr milliseconds kExitBound = 10s;
constexpr milliseconds kCoverBound = 10s;
constexpr milliseconds kObservation = 600ms;
constexpr std::uint32_t kDialogFace = 0xC0C0C0;

using testing_support::ReadBytes;

class WaylandSaverTest : public SwayTest {
 protected:
  void SetUp() override {
    SwayTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The background first, so that a screen without it is one the saver covers.
    ASSERT_TRUE(WaitUntil([&] {
      std::optional<Shot> shot = Screen();
      return shot && LookAt(*shot, 0, shot->width).background > 0;
    })) << "swaybg never painted the desktop";
  }

  // Starts the saver natively and waits until every output shows it drawing, with none of
  // the desktop's background left. `outputs`: how many outputs of kScreenWidth lie side by side.
  ::testing::AssertionResult StartSaver(int outputs = 1) {
    saver_ = &StartTrelvo({"/S"}, true);
    return Covers(outputs);
  }
  ::testing::AssertionResult Covers(int outputs) {
    return ScreenShows(
        *saver_, [this] { return Screen(); },
        [&](const Shot& shot, std::string& seen) {
          std::ostringstream what;
          bool all = shot.width >= outputs * kScreenWidth;
          for (int i = 0; i < outputs; ++i) {
            Look look = LookAt(shot, i * kScreenWidth, (i + 1) * kScreenWidth);
            what << "output " << i + 1 << ": " << look.background << " background, " << look.drawn
                 << " drawn; ";
            all = all && look.background == 0 && look.drawn > 0;
          }
          seen = what.str();
          return all;
        },
        kCoverBound);
  }
  // A few hundred milliseconds more, in which it stays up and the screen keeps changing.
  ::testing::AssertionResult KeepsDrawing() {
    return SwayTest::KeepsDrawing(*saver_, kObservation);
  }
  bool SleepsSound() { return testing_support::SleepsThrough(saver_->Pid(), kObservation); }
  Child* saver_ = nullptr;
};

TEST_F(WaylandSaverTest, CoversEachOutputAsOutputsComeAndGo) {
  ASSERT_TRUE(StartSaver());
  ASSERT_TRUE(KeepsDrawing());
  // A second output beside the first: the saver spans both.
  ASSERT_TRUE(Run({"swaymsg", "create_output"}, true));
  ASSERT_TRUE(Covers(2)) << "with a second output";
  // Taken away again: the saver stays on the one left.
  ASSERT_TRUE(Run({"swaymsg", "output", "HEADLESS-2", "disable"}, true));
  ASSERT_TRUE(Covers(1)) << "with the second output gone";
  ASSERT_TRUE(KeepsDrawing());
  // The last one gone too (a laptop's only screen switched off): it waits, with nothing to show,
  // and covers the output that comes back.
  ASSERT_TRUE(Run({"swaymsg", "output", "HEADLESS-1", "disable"}, true));
  ASSERT_FALSE(saver_->WaitForExit(kObservation)) << "it ended with no output left";
  ASSERT_TRUE(Run({"swaymsg", "output", "HEADLESS-1", "enable"}, true));
  ASSERT_TRUE(Covers(1)) << "with the output back";
  ASSERT_TRUE(KeepsDrawing());
}

// With its outputs off the compositor shows nothing and sends no frame callbacks: the saver
// sleeps without a wake-up of its own, draws again as soon as they are back on, and input still
// ends it while they are off.
TEST_F(WaylandSaverTest, SleepsWhileTheOutputsAreOffAndDrawsAgainWhenTheyComeBack) {
  ASSERT_TRUE(StartSaver());
  ASSERT_TRUE(KeepsDrawing());
  ASSERT_TRUE(Run({"swaymsg", "output", "*", "dpms", "off"}, true));
  // sway 1.7's headless outputs cannot be turned off (wlroots 0.15 refuses the commit), nor can
  // a nested sway's on the X11 or the Wayland backend, and it has no other backend here: the
  // output list then still says they are on.
  ASSERT_TRUE(Run({"swaymsg", "-r", "-t", "get_outputs"}, true));
  std::string outputs = ReadBytes(InBase("swaymsg.log"));
  const std::regex dpms("\"dpms\": ?(\\w+)");
  std::smatch last;
  for (std::sregex_iterator it(outputs.begin(), outputs.end(), dpms), end; it != end; ++it)
    last = *it;
  if (last.empty() || last[1] != "false") GTEST_SKIP() << "this sway cannot turn its outputs off";
  EXPECT_TRUE(SleepsSound()) << "it kept waking with the outputs off";
  ASSERT_TRUE(Run({"swaymsg", "output", "*", "dpms", "on"}, true));
  ASSERT_TRUE(KeepsDrawing()) << "with the outputs back on";
  ASSERT_TRUE(Run({"swaymsg", "output", "*", "dpms", "off"}, true));
  ASSERT_TRUE(SleepsSound());
  ASSERT_TRUE(TypeKey());
  EXPECT_EQ(saver_->WaitForExit(kExitBound), 0) << "a key did not end it";
}

// On an output of scale 2 the saver draws in the output's own pixels: its lines are one pixel
// wide, where a picture scaled up by the compositor would show each pixel as a 2x2 block.
TEST_F(WaylandSaverTest, DrawsInRealPixelsOnAScaledOutput) {
  ASSERT_TRUE(Run({"swaymsg", "output", "HEADLESS-1", "scale", "2"}, true));
  ASSERT_TRUE(StartSaver());
  int drawn = 0;
  int blocks = 0;  // drawn pixel pairs (2k, 2k+1) of one colour, as scaling up makes them
  int width = 0;
  // Enough of the walk to judge by.
  ASSERT_TRUE(WaitUntil([&] {
    std::optional<Shot> shot = Screen();
    if (!shot) return false;
    width = shot->width;
    drawn = 0;
    blocks = 0;
    for (int y = 0; y < shot->height; ++y) {
      for (int x = 0; x + 1 < shot->width; x += 2) {
        if (shot->At(x, y) == 0) continue;
        ++drawn;
        if (shot->At(x + 1, y) == shot->At(x, y)) ++blocks;
      }
    }
    return drawn > 2000;
  })) << drawn
      << " pixels drawn";
  ASSERT_EQ(width, kScreenWidth) << "grim reads the output in its own pixels";
  EXPECT_LT(blocks, drawn * 3 / 4) << blocks << " of " << drawn << " drawn pixels are doubled";
}

// At a scale of 1.5 the saver's buffer is the output's 1024 x 768 pixels, shown by the viewport
// as its 682 x 512 units (683 where a compositor rounds 682.7 up). Drawn at the whole scale above
// (1366 x 1024) and scaled down by the compositor, no pixel would be the walk's own.
TEST_F(WaylandSaverTest, DrawsInRealPixelsOnAFractionallyScaledOutput) {
  ASSERT_TRUE(Run({"swaymsg", "output", "HEADLESS-1", "scale", "1.5"}, true));
  saver_ = &Start({"env", "WAYLAND_DEBUG=1", Program().string(), "/S"}, "protocol", true);
  // sway 1.7 configures the saver 682 units wide (1024 / 1.5 cut short) and draws those units in
  // 1023 pixels or in 1024, by its own rounding: the output's last column may stay its own.
  // Every other pixel is the saver's.
  ASSERT_TRUE(ScreenShows(
      *saver_, [this] { return Screen(); },
      [&](const Shot& shot, std::string& seen) {
        const Look look = LookAt(shot, 0, kScreenWidth - 1);
        seen = std::to_string(look.background) + " background, " + std::to_string(look.drawn) +
               " drawn";
        return shot.width >= kScreenWidth && look.background == 0 && look.drawn > 0;
      },
      kCoverBound));
  std::string protocol = ReadBytes(InBase("protocol.log"));
  EXPECT_NE(protocol.find("create_buffer(new id wl_buffer@"), std::string::npos) << protocol;
  EXPECT_NE(protocol.find(", 1024, 768, 4096, "), std::string::npos)
      << "no buffer of the output's own pixels";
  EXPECT_TRUE(std::regex_search(protocol, std::regex(R"(set_destination\(68[23], 512\))")))
      << "not shown at the output's size";
  EXPECT_EQ(protocol.find("set_buffer_scale("), std::string::npos) << "a whole scale was used";
}

// A plain output beside one at scale 2: each gets buffers of its own pixels (1024 x 768 both,
// the sharp one shown at its 512 x 384 units), and the walk's lines are one pixel wide and
// unbroken on each. One buffer at the sharper scale for both, shrunk by the compositor on the
// plain output, would show its lines dotted there.
TEST_F(WaylandSaverTest, EachOutputOfItsOwnScaleGetsItsOwnPixels) {
  ASSERT_TRUE(Run({"swaymsg", "create_output"}, true));
  ASSERT_TRUE(
      Run({"swaymsg", "output", "HEADLESS-2", "resolution", "1024x768", "scale", "2"}, true));
  saver_ = &Start({"env", "WAYLAND_DEBUG=1", Program().string(), "/S"}, "protocol", true);
  struct Seen {
    int drawn = 0;
    int alone = 0;       // drawn pixels with no drawn neighbour: a dotted line's
    int doubled = 0;     // drawn pixel pairs (2k, 2k+1) of one colour, as scaling up makes them
    int straddling = 0;  // pairs (2k + 1, 2k + 2) of one colour, which scaling up does not make
  };
  auto look = [](const Shot& shot) {
    Seen seen;
    auto drawn = [&](int x, int y) {
      std::uint32_t p = shot.At(x, y);
      return p != 0 && p != kBackground;
    };
    for (int y = 1; y + 1 < shot.height; ++y) {
      for (int x = 1; x + 1 < shot.width; ++x) {
        if (!drawn(x, y)) continue;
        ++seen.drawn;
        bool neighbour = false;
        for (int dy = -1; dy <= 1 && !neighbour; ++dy)
          for (int dx = -1; dx <= 1 && !neighbour; ++dx)
            neighbour = (dx != 0 || dy != 0) && drawn(x + dx, y + dy);
        if (!neighbour) ++seen.alone;
        if (shot.At(x + 1, y) == shot.At(x, y)) ++(x % 2 == 0 ? seen.doubled : seen.straddling);
      }
    }
    return seen;
  };
  for (const char* output : {"HEADLESS-1", "HEADLESS-2"}) {
    SCOPED_TRACE(output);
    Seen seen;
    std::optional<Shot> shot;
    // Enough of the walk to judge by, and none of the desktop's background left.
    ASSERT_TRUE(WaitUntil(
        [&] {
          shot = Screen(output);
          if (!shot || LookAt(*shot, 0, shot->width).background > 0) return false;
          seen = look(*shot);
          return seen.drawn > 2000;
        },
        kCoverBound))
        << seen.drawn << " pixels drawn";
    EXPECT_EQ(shot->width, kScreenWidth) << "grim reads the output in its own pixels";
    EXPECT_LT(seen.alone, seen.drawn / 20) << seen.alone << " of " << seen.drawn << " stand alone";
    // Lines of the output's own pixels make as many pairs of one colour at either offset, however
    // they run; a picture scaled up by two makes them nearly all at even ones.
    EXPECT_LT(seen.doubled, seen.straddling * 5 / 4 + 100)
        << seen.doubled << " pairs (2k, 2k + 1) of one colour against " << seen.straddling
        << " pairs (2k + 1, 2k + 2), of " << seen.drawn << " drawn";
  }
  std::string protocol = ReadBytes(InBase("protocol.log"));
  std::regex buffer(R"(create_buffer\(new id wl_buffer@\d+, \d+, (\d+), (\d+),)");
  int buffers = 0;
  for (std::sregex_iterator it(protocol.begin(), protocol.end(), buffer), end; it != end; ++it) {
    ++buffers;
    EXPECT_EQ((*it)[1].str() + "x" + (*it)[2].str(), "1024x768") << "a buffer not of an output";
  }
  EXPECT_GE(buffers, 2);
  EXPECT_TRUE(std::regex_search(protocol, std::regex(R"(set_destination\(512, 384\))")))
      << "the sharp output's buffer is not shown at its size";
}

// Wayland tells where the pointer is only as it enters one of our surfaces: the first motion
// sets where later ones are measured from, so a wobble just within the dismissal distance and a
// click without a move keep the saver up.
TEST_F(WaylandSaverTest, AWobbleAndAClickKeepItUp) {
  ASSERT_TRUE(StartSaver());
  const std::string x = std::to_string(test::kJustWithin);
  ASSERT_TRUE(Pointer({"move", x, "0", "-" + x, "0", x, "2", "-" + x, "-2"}));
  ASSERT_TRUE(KeepsDrawing()) << "after the wobble";
  ASSERT_TRUE(Pointer({"click"}));
  ASSERT_TRUE(KeepsDrawing()) << "after the click";
}

// Input ends it with 0, from devices that come as it runs (each wtype's and virtual pointer's)
// as from a desktop's keyboard and pointer there before it started; so do a stop and the
// compositor's end.
TEST_F(WaylandSaverTest, EndsWithZeroOnInputAStopOrTheCompositorsEnd) {
  struct Case {
    const char* what;
    std::function<bool()> act;
  };
  const Case inputs[] = {
      {"a move in steps", [&] { return MoveInSteps(); }},
      {"a key through the compositor", [&] { return TypeKey(); }},
  };
  const Case stops[] = {
      {"SIGTERM", [&] { return kill(saver_->Pid(), SIGTERM) == 0; }},
      // Last: the desktop goes with it. swaymsg may see its answer cut off.
      {"the compositor's exit",
       [&] {
         CloseX();
         Run({"swaymsg", "exit"}, true);
         return true;
       }},
  };
  auto endsWithZero = [&](const Case& c) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(StartSaver());
    ASSERT_TRUE(c.act());
    EXPECT_EQ(saver_->WaitForExit(kExitBound), 0) << "it did not end with 0";
    if (saver_->Running()) saver_->Kill();
  };
  for (bool devicesBefore : {false, true}) {
    SCOPED_TRACE(devicesBefore ? "devices there before it started" : "devices new to it");
    if (devicesBefore) HoldKeyboardAndPointer();
    for (const Case& c : inputs)
      endsWithZero(c);
  }
  for (const Case& c : stops)
    endsWithZero(c);
}

// Another client that takes the keyboard deactivates the program: the saver ends as on any
// input, with 0. sway 1.7 leaves the keyboard with the first overlay surface that asks for it
// exclusively, whatever other Wayland clients map or inhibit later; what takes it from there is
// a window of XWayland's that wants the focus as it maps, as an X program's override-redirect
// one does. The saver's own surfaces taking the keyboard from each other, as they map one per
// output at start and as an output is added, do not end it.
TEST_F(WaylandSaverTest, AnotherClientTakingTheKeyboardEndsItItsOwnSurfacesDoNot) {
  HoldKeyboardAndPointer();
  ASSERT_TRUE(Run({"swaymsg", "create_output"}, true));
  ASSERT_TRUE(StartSaver(2));
  ASSERT_TRUE(KeepsDrawing()) << "its own surfaces taking the keyboard ended it";
  ASSERT_TRUE(Run({"swaymsg", "create_output"}, true));
  ASSERT_TRUE(Covers(3)) << "the new output's surface taking the keyboard ended it";
  ASSERT_TRUE(KeepsDrawing());
  // With a background, so that XWayland gives its surface pixels and the compositor maps it.
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0x00FF00;
  Window theirs =
      XCreateWindow(X(), DefaultRootWindow(X()), 10, 10, 50, 50, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(X(), theirs);
  XSync(X(), False);
  EXPECT_EQ(saver_->WaitForExit(kExitBound), 0) << "another client has the keyboard";
}

// A keyboard that comes while the saver runs (wtype makes one each run) and presses its key at
// once: the compositor may enter the saver's surface with the key held, before the saver has
// a keyboard of its own to hear the press; that key ends it, whichever surface has the
// keyboard (here the second output's, made last). The key is held for a while, as a person's
// is, so that the keyboard comes before the key is let go.
TEST_F(WaylandSaverTest, TheFirstKeyOfAKeyboardThatComesEndsIt) {
  ASSERT_TRUE(Run({"swaymsg", "create_output"}, true));
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    ASSERT_TRUE(StartSaver(2));
    ASSERT_TRUE(Run({"wtype", "-P", "a", "-s", "300", "-p", "a"}, true));
    EXPECT_EQ(saver_->WaitForExit(kExitBound), 0) << "the first key of a new keyboard";
    if (saver_->Running()) saver_->Kill();
  }
}

// The key that started the saver may still be down as its surface takes the keyboard: held
// then, on a keyboard that was there before it, that key is no press, and its release ends
// nothing. wtype presses at once once its keyboard is on the seat, and lets go 1.5 s later; the
// saver takes the keyboard well within that.
TEST_F(WaylandSaverTest, AKeyHeldAsItStartsDoesNotEndIt) {
  Child& held = Start({"wtype", "-P", "Return", "-s", "1500", "-p", "Return"}, "held", true);
  ASSERT_TRUE(WaitUntil([&] {
    return Run({"sh", "-c", "swaymsg -t get_inputs | grep -q '\"type\": \"keyboard\"'"}, true);
  })) << "wtype's keyboard never came";
  ASSERT_TRUE(StartSaver());
  ASSERT_EQ(held.WaitForExit(kExitBound), 0) << "wtype did not let go";
  EXPECT_TRUE(KeepsDrawing()) << "the held key or its release ended it";
}

// The saver's layer takes every key: a fullscreen terminal below sees none of the key that
// ends it, and has the keyboard back for the next. wtype's keyboard is a new device each run,
// whose keymap a client may not have taken in by its first key if it comes at once: every
// wtype here types after a pause of its own.
TEST_F(WaylandSaverTest, AFullscreenTerminalBelowGetsNoKey) {
  fs::path typed = InBase("typed");
  // In a folder of the test's own: the unprivileged user may not enter the build's.
  Start({"foot", "--fullscreen", "--working-directory=" + InBase(".").string(), "sh", "-c",
         "read -r line; printf %s \"$line\" >" + typed.string() + ".tmp && mv " + typed.string() +
             ".tmp " + typed.string()},
        "foot", true);
  ASSERT_TRUE(WaitUntil([&] {
    std::optional<Shot> shot = Screen();
    return shot && LookAt(*shot, 0, shot->width).background == 0;
  })) << "foot did not come up over the desktop";
  ASSERT_TRUE(StartSaver());
  ASSERT_TRUE(Run({"wtype", "-s", "100", "x"}, true));
  ASSERT_EQ(saver_->WaitForExit(kExitBound), 0);
  ASSERT_TRUE(Run({"wtype", "-s", "100", "y\n"}, true));
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(typed); }, kExitBound)) << "foot got no line";
  EXPECT_EQ(ReadBytes(typed), "y");
}

// The idle daemon starts it, as the README has users do, and it ends itself on a key.
TEST_F(WaylandSaverTest, SwayidleStartsIt) {
  Child& idle =
      Start({"swayidle", "-w", "timeout", "2", Program().string() + " /S"}, "swayidle", true);
  std::string seen;
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::optional<Shot> shot = Screen();
        if (!shot) return false;
        Look look = LookAt(*shot, 0, shot->width);
        return look.background == 0 && look.drawn > 0;
      },
      kCoverBound))
      << "the saver never covered the screen";
  ASSERT_TRUE(idle.Running());
  ASSERT_TRUE(TypeKey());
  EXPECT_TRUE(WaitUntil(
      [&] {
        std::optional<Shot> shot = Screen();
        return shot && LookAt(*shot, 0, shot->width).background > 0;
      },
      kExitBound))
      << "the saver did not end on the key";
}

// With no X server beside the compositor, the dialog is a toplevel of its own and its Preview
// the saver's layer surface: both natively.
TEST_F(WaylandSaverTest, TheDialogAndItsPreviewRunWithoutX) {
  saver_ = &Start({"env", "-u", "DISPLAY", Program().string()}, "trelvo", true);
  auto screenLooks = [&](bool covered) {
    std::optional<Shot> shot = Screen();
    if (!shot) return false;
    Look look = LookAt(*shot, 0, shot->width);
    return covered ? look.background == 0 && look.drawn > 0 : look.background > 0 && look.drawn > 0;
  };
  ASSERT_TRUE(WaitUntil([&] { return !saver_->Running() || screenLooks(false); }, kCoverBound));
  ASSERT_TRUE(saver_->Running()) << "the dialog did not come up";
  // Preview is the fourth control in the tab order, after the speed, OK and Cancel.
  ASSERT_TRUE(
      Run({"wtype", "-s", "100", "-k", "Tab", "-k", "Tab", "-k", "Tab", "-k", "space"}, true));
  ASSERT_TRUE(WaitUntil([&] { return screenLooks(true); }, kCoverBound)) << "no preview";
  ASSERT_TRUE(MoveInSteps());
  ASSERT_TRUE(WaitUntil([&] { return screenLooks(false); }, kCoverBound))
      << "the preview did not give way to the dialog";
  ASSERT_TRUE(saver_->Running());
  ASSERT_TRUE(Run({"wtype", "-s", "100", "-k", "Escape"}, true));
  EXPECT_EQ(saver_->WaitForExit(kExitBound), 0);
}

// On a scaled output the dialog is laid out at the output's scale and drawn in its own pixels: a
// buffer of the scaled size, shown by the viewport at the design's size in units. At scale 2 its
// letters are not the 2x2 blocks the compositor's upscaling would make of them.
TEST_F(WaylandSaverTest, TheDialogTakesTheOutputsScale) {
  struct Case {
    const char* scale;
    int pixelsPerInch;
  };
  for (const Case& c : {Case{"1", 96}, Case{"2", 192}, Case{"1.5", 144}}) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale);
    ASSERT_TRUE(Run({"swaymsg", "output", "HEADLESS-1", "scale", c.scale}, true));
    const std::string log = "protocol-" + std::to_string(c.pixelsPerInch);
    saver_ = &Start({"env", "-u", "DISPLAY", "WAYLAND_DEBUG=1", Program().string()}, log, true);
    const int width = Scaled(SettingsDialog().clientWidth, c.pixelsPerInch);
    const int height = Scaled(SettingsDialog().clientHeight, c.pixelsPerInch);
    // The dialog's face: the box around the pixels of its colour.
    int face = 0, blocks = 0, letters = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
          std::optional<Shot> shot = Screen();
          if (!saver_->Running() || !shot) return !saver_->Running();
          face = 0;
          blocks = 0;
          letters = 0;
          for (int y = 0; y + 1 < shot->height; y += 2) {
            for (int x = 0; x + 1 < shot->width; x += 2) {
              std::uint32_t p = shot->At(x, y);
              face += p == kDialogFace;
              // Dark pixels: the letters and the buttons' outer frames.
              if ((p & 0xFF) > 0x60 || (p >> 8 & 0xFF) > 0x60 || (p >> 16 & 0xFF) > 0x60) continue;
              ++letters;
              blocks += shot->At(x + 1, y) == p && shot->At(x, y + 1) == p;
            }
          }
          return face * 4 > width * height / 2 && letters > 20;
        },
        kCoverBound));
    ASSERT_TRUE(saver_->Running())
        << "the dialog did not come up: " << ReadBytes(InBase(log + ".log"));
    std::string protocol = ReadBytes(InBase(log + ".log"));
    const std::string buffer = ", " + std::to_string(width) + ", " + std::to_string(height) + ", " +
                               std::to_string(width * 4) + ", ";
    EXPECT_NE(protocol.find(buffer), std::string::npos) << "no buffer of " << buffer;
    EXPECT_NE(protocol.find("set_destination(" + std::to_string(SettingsDialog().clientWidth) +
                            ", " + std::to_string(SettingsDialog().clientHeight) + ")"),
              std::string::npos)
        << "not shown at its size in units";
    if (c.pixelsPerInch == 192) {
      EXPECT_LT(blocks, letters * 3 / 4) << blocks << " of " << letters << " doubled";
    }
    ASSERT_TRUE(Run({"wtype", "-s", "100", "-k", "Escape"}, true));
    EXPECT_EQ(saver_->WaitForExit(kExitBound), 0);
  }
}

// On a Wayland session the dialog is the compositor's client, DISPLAY set or not: at scale 2 its
// buffer is in the output's pixels, and sway, which offers server-side decorations, gives it its
// title bar (a floating window's, with the title); closing it as sway closes windows, or Esc,
// ends it.
TEST_F(WaylandSaverTest, OnTheSessionTheDialogIsNativeWithTheCompositorsTitleBar) {
  ASSERT_TRUE(Run({"swaymsg", "output", "HEADLESS-1", "scale", "2"}, true));
  const int width = SettingsDialog().clientWidth;
  const int height = SettingsDialog().clientHeight;
  const std::string buffer = ", " + std::to_string(2 * width) + ", " + std::to_string(2 * height) +
                             ", " + std::to_string(8 * width) + ", ";
  const std::regex serverSide(R"(zxdg_toplevel_decoration_v1@\d+\.configure\(2\))");
  struct Case {
    const char* what;
    std::function<bool()> close;
  };
  const Case cases[] = {
      {"closed by sway",
       [&] {
         return Run({"swaymsg", "[title=\"Trelvo Settings\"] kill"}, true);
       }},
      {"Esc",
       [&] {
         return Run({"wtype", "-s", "100", "-k", "Escape"}, true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(InBase("protocol.log"));
    saver_ = &Start({"env", "WAYLAND_DEBUG=1", Program().string()}, "protocol", true);
    const std::string destination =
        "set_destination(" + std::to_string(width) + ", " + std::to_string(height) + ")";
    std::string protocol;
    ASSERT_TRUE(WaitUntil(
        [&] {
          protocol = ReadBytes(InBase("protocol.log"));
          return !saver_->Running() || (protocol.find(buffer) != std::string::npos &&
                                        protocol.find(destination) != std::string::npos &&
                                        std::regex_search(protocol, serverSide));
        },
        kCoverBound))
        << "no buffer of " << buffer << " shown at " << destination
        << ", or no server-side decorations";
    ASSERT_TRUE(saver_->Running()) << protocol;
    // sway's tree lists a node's border before its name.
    std::string tree;
    ASSERT_TRUE(WaitUntil([&] {
      std::filesystem::remove(InBase("swaymsg.log"));
      if (!Run({"swaymsg", "-t", "get_tree"}, true)) return false;
      tree = ReadBytes(InBase("swaymsg.log"));
      std::size_t name = tree.find("\"name\": \"Trelvo Settings\"");
      if (name == std::string::npos) return false;
      std::size_t border = tree.rfind("\"border\": \"", name);
      return border != std::string::npos && tree.compare(border + 11, 7, "normal\"") == 0;
    })) << "no title bar of sway's: "
        << tree;
    ASSERT_TRUE(c.close());
    EXPECT_EQ(saver_->WaitForExit(kExitBound), 0);
  }
}

// A key held down repeats at the compositor's rate: a second of Down in the speed box takes the
// speed from 10 further than one press would, and OK keeps it.
TEST_F(WaylandSaverTest, AHeldKeyRepeatsInTheDialog) {
  saver_ = &Start({"env", "-u", "DISPLAY", Program().string()}, "trelvo", true);
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::optional<Shot> shot = Screen();
        return !saver_->Running() || (shot && LookAt(*shot, 0, shot->width).drawn > 0);
      },
      kCoverBound));
  ASSERT_TRUE(saver_->Running()) << "the dialog did not come up";
  ASSERT_TRUE(
      Run({"wtype", "-s", "100", "-P", "Down", "-s", "1000", "-p", "Down", "-k", "Return"}, true));
  ASSERT_EQ(saver_->WaitForExit(kExitBound), 0);
  std::string settings = ReadBytes(InBase("config") / "Morvalen.INI");
  std::size_t at = settings.find("Speed=");
  ASSERT_NE(at, std::string::npos) << settings;
  EXPECT_LT(std::stoi(settings.substr(at + 6)), 8) << settings;
}

}  // namespace
}  // namespace e2e
