// Display power management (DPMS) on an X server that has it: Xorg's fbdev video driver on a
// framebuffer device of the tests' own (tests/fake_framebuffer/), where `xset dpms force` turns
// the screen off and on. The saver sleeps while the screen is off and draws again once it is
// back; the driver's watch of the level, here in the test's process, where the server refuses
// to say each change (as Xorg 21.1 does, though it reports version 1.2) and where it says them.

// GoogleTest before Xlib, whose None macro would break its own; the platform's declarations
// before Xlib too, for theirs.
#include <gtest/gtest.h>

#include "platform/drivers/x11/x11_power.h"

#include "tests/e2e/xvfb_fixture.h"
#include "tests/support/process_wakeups.h"

#include <X11/extensions/dpms.h>
#include <X11/extensions/dpmsconst.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// Xlib's own internals, for handing it an event as if the server had sent it; last, as its
// macros name common words.
#include <X11/Xlibint.h>

namespace e2e {
namespace {

using platform::kForever;
using platform::Micros;
using platform::x11::DisplayPower;

constexpr const char* kFbdevDriver = "/usr/lib/xorg/modules/drivers/fbdev_drv.so";
constexpr Micros kLit = DisplayPower::kAskPeriodLit;
constexpr Micros kOff = DisplayPower::kAskPeriodOff;

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':'))
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

class FramebufferServerTest : public XvfbTest {
 protected:
  void SetUp() override {
    if (!OnPath("Xorg")) GTEST_SKIP() << "no Xorg (xserver-xorg-core)";
    if (!std::filesystem::exists(kFbdevDriver))
      GTEST_SKIP() << "no fbdev video driver for Xorg (xserver-xorg-video-fbdev)";
    if (geteuid() != 0) GTEST_SKIP() << "Xorg on a video driver runs only as root here";
    ASSERT_NO_FATAL_FAILURE(XvfbTest::SetUp());
    int event = 0;
    int error = 0;
    ASSERT_TRUE(XQueryExtension(X(), "DPMS", &opcode_, &event, &error)) << "no DPMS";
    int major = 0;
    int minor = 0;
    ASSERT_TRUE(DPMSGetVersion(X(), &major, &minor));
    RecordProperty("dpms_version", std::to_string(major) + "." + std::to_string(minor));
  }

  // The screen the fake device has; no input device but the server's own virtual ones, and
  // none of the server's own timeouts, so that only the test turns the screen off. It stays on
  // the console's virtual terminal, never switching: a server whose terminal another one
  // switches away from draws nothing and leaves DPMS alone.
  std::vector<std::string> ServerCommand(int displayFd) override {
    std::string config = TempDir() + "/fbdev.conf";
    std::ofstream(config) << "Section \"ServerFlags\"\n Option \"AutoAddDevices\" \"false\"\n"
                             " Option \"BlankTime\" \"0\"\n Option \"StandbyTime\" \"0\"\n"
                             " Option \"SuspendTime\" \"0\"\n Option \"OffTime\" \"0\"\n"
                             "EndSection\n"
                             "Section \"Device\"\n Identifier \"fb\"\n Driver \"fbdev\"\n"
                             " Option \"fbdev\" \"/dev/fb0\"\nEndSection\n"
                             "Section \"Screen\"\n Identifier \"s\"\n Device \"fb\"\n"
                             " DefaultDepth 24\nEndSection\n";
    return {"Xorg",      "-config",     config,       "-noreset",
            "-nolisten", "tcp",         "-logfile",   TempDir() + "/xorg.log",
            "-sharevts", "-novtswitch", "-displayfd", std::to_string(displayFd)};
  }
  std::vector<std::string> ServerEnvironment() override {
    std::vector<std::string> env;
    for (const std::string& entry : XvfbTest::ServerEnvironment())
      if (!entry.starts_with("LD_PRELOAD=") && !entry.starts_with("FRAMEBUFFER="))
        env.push_back(entry);
    env.push_back("LD_PRELOAD=" TRELVO_FAKE_FRAMEBUFFER);
    env.push_back("FRAMEBUFFER=/dev/fb0");
    return env;
  }

  bool Xset(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xset"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::unique_ptr<Child> tool = Child::Start(argv, ChildEnvironment(), TempDir() + "/xset.log");
    return tool && tool->WaitForExit(10s) == 0;
  }
  Shot Screen() { return ReadPixels(Root(), 0, 0, kScreenWidth, kScreenHeight); }

  int opcode_ = 0;
};

// The wake-ups are taken over a stretch of three asks while off, the screen watched over spans
// longer than one ask while lit.
constexpr milliseconds kOffStretch = 9s;
constexpr milliseconds kStillSpan = 1500ms;

TEST_F(FramebufferServerTest, SaverSleepsWhileTheScreenIsOffAndDrawsAgainWhenItComesBack) {
  Child& saver = StartTrelvo({"/S"});
  ASSERT_NE(WaitForWindow(saver.Pid(),
                          [&](Window window) {
                            Geometry g = RootGeometry(window);
                            return g.width == kScreenWidth && g.height == kScreenHeight;
                          }),
            None);
  ASSERT_TRUE(StillDrawing()) << "lit, it does not draw";
  // Off, it stops: the screen holds still over a span longer than an ask while lit.
  auto holdsStill = [&] {
    Shot before = Screen();
    std::this_thread::sleep_for(kStillSpan);  // the span observed, not a wait for it
    return Screen().pixels == before.pixels;
  };
  ASSERT_TRUE(Xset({"dpms", "force", "off"}));
  ASSERT_TRUE(WaitUntil(holdsStill, 30s)) << "it kept drawing with the screen off";
  long before = testing_support::Wakeups(saver.Pid());
  Shot still = Screen();
  std::this_thread::sleep_for(kOffStretch);  // the stretch the rate is taken over
  long wakeups = testing_support::Wakeups(saver.Pid()) - before;
  RecordProperty("wakeups_off", std::to_string(wakeups) + " in 9 s");
  EXPECT_LT(wakeups, 9) << "more than one wake-up a second with the screen off";
  EXPECT_TRUE(Screen().pixels == still.pixels) << "it drew with the screen off";
  // On again, it draws, without input: it has only its asks to tell it.
  ASSERT_TRUE(Xset({"dpms", "force", "on"}));
  EXPECT_TRUE(WaitUntil([&] { return Screen().pixels != still.pixels; }, 20s))
      << "it does not draw with the screen back on";
  EXPECT_TRUE(StillDrawing());
  // A key ends it, the screen off.
  ASSERT_TRUE(Xset({"dpms", "force", "off"}));
  ASSERT_TRUE(WaitUntil(holdsStill, 30s));
  ASSERT_TRUE(XdoTool({"key", "a"}));
  EXPECT_EQ(saver.WaitForExit(10s), 0) << "a key did not end it";
}

// Where the server refuses to say each change, the driver asks: once a period, lit or off, and
// at once on input while off. Standby, suspend and off all show nothing. The times are the
// driver's clock, handed in.
TEST_F(FramebufferServerTest, ServerThatRefusesToSayTheChangesIsAsked) {
  DisplayPower power(X());
  ASSERT_FALSE(power.Told()) << "this server took the request for its word on each change";
  EXPECT_TRUE(power.On());
  Micros asked = 0;
  for (const char* level : {"standby", "suspend", "off"}) {
    SCOPED_TRACE(level);
    ASSERT_EQ(power.NextAsk(), asked + kLit);
    ASSERT_TRUE(Xset({"dpms", "force", level}));
    EXPECT_FALSE(power.AskAfterEvent(asked + 1)) << "asked at an event while lit";
    EXPECT_FALSE(power.AskWhenDue(asked + kLit - 1)) << "asked before it was due";
    EXPECT_TRUE(power.On());
    asked += kLit;
    EXPECT_TRUE(power.AskWhenDue(asked));
    EXPECT_FALSE(power.On());
    EXPECT_EQ(power.NextAsk(), asked + kOff);
    ASSERT_TRUE(Xset({"dpms", "force", "on"}));
    EXPECT_FALSE(power.AskWhenDue(asked + kOff - 1)) << "asked before it was due";
    EXPECT_FALSE(power.On());
    if (std::string(level) == "off") {
      asked += kOff / 2;
      EXPECT_TRUE(power.AskAfterEvent(asked)) << "input while off was not answered at once";
    } else {
      asked += kOff;
      EXPECT_TRUE(power.AskWhenDue(asked));
    }
    EXPECT_TRUE(power.On());
  }
}

// The refusal is taken from the request's own error: an error of an earlier request still
// reaches the handler that was there, which is there again afterwards.
int earlierErrors = 0;
int CountError(Display*, XErrorEvent*) {
  ++earlierErrors;
  return 0;
}

TEST_F(FramebufferServerTest, RefusalIsTakenFromThatRequestAlone) {
  earlierErrors = 0;
  XErrorHandler fixtures = XSetErrorHandler(CountError);
  XMapWindow(X(), 0x1fffffff);  // no such window: an error on its way, unread
  EXPECT_FALSE(DisplayPower::Select(X(), opcode_)) << "this server took the request";
  EXPECT_EQ(earlierErrors, 1) << "the earlier request's error went astray";
  EXPECT_EQ(XSetErrorHandler(fixtures), CountError) << "the handler before was not restored";
}

// Where the server says each change, the driver never asks unbidden; it asks when told. Xlib
// is handed the server's event here as it would come in, since no server here sends it.
TEST_F(FramebufferServerTest, ServerThatSaysTheChangesIsNeverAskedUnbidden) {
  DisplayPower power(X(), [](Display*, int) { return true; });
  ASSERT_TRUE(power.Told());
  EXPECT_EQ(power.NextAsk(), kForever);
  ASSERT_TRUE(Xset({"dpms", "force", "off"}));
  EXPECT_FALSE(power.AskWhenDue(100 * kOff));
  EXPECT_FALSE(power.AskAfterEvent(100 * kOff));
  EXPECT_TRUE(power.On()) << "asked without being told";
  auto tell = [&](int extension, int type) {
    xGenericEvent wire{};
    wire.type = GenericEvent;
    wire.extension = static_cast<CARD8>(extension);
    wire.sequenceNumber = static_cast<CARD16>(LastKnownRequestProcessed(X()));
    wire.evtype = static_cast<CARD16>(type);
    _XEnq(X(), reinterpret_cast<xEvent*>(&wire));
    XEvent event{};
    EXPECT_GT(XEventsQueued(X(), QueuedAlready), 0) << "Xlib dropped the event";
    XNextEvent(X(), &event);
    return event;
  };
  // Another of its events is no change; the change is, and the level asked then is off.
  EXPECT_FALSE(power.IsChange(tell(opcode_, DPMSInfoNotify + 1)));
  XEvent change = tell(opcode_, DPMSInfoNotify);
  ASSERT_TRUE(power.IsChange(change));
  EXPECT_TRUE(power.Ask());
  EXPECT_FALSE(power.On());
  ASSERT_TRUE(Xset({"dpms", "force", "on"}));
  ASSERT_TRUE(power.IsChange(tell(opcode_, DPMSInfoNotify)));
  EXPECT_TRUE(power.Ask());
  EXPECT_TRUE(power.On());
}

}  // namespace
}  // namespace e2e
