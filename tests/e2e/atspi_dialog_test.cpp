// The dialog read by a screen reader's own library: at-spi2-core's bus launcher and registry on a
// session bus of the test's own, and pyatspi asking them (tests/e2e/atspi_reader.py), as Orca
// would. The reader finds the program on the desktop, reads its tree, hears the focus move on
// Tab and through a preview, sets the speed and presses the buttons.

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/settings_dialog_fixture.h"
#include "tests/support/file_bytes.h"

namespace e2e {
namespace {

constexpr auto kExitBound = 20s;
constexpr const char* kReader = TRELVO_SOURCE_DIR "/tests/e2e/atspi_reader.py";

using testing_support::MappedFiles;

using testing_support::Lines;

class AtspiDialogTest : public SettingsDialogTest {
 protected:
  void SetUp() override {
    SettingsDialogTest::SetUp();
    session_ = "unix:path=" + TempDir() + "/session-bus";
    StartOther({"dbus-daemon", "--session", "--nofork", "--address=" + session_}, "session-bus");
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(TempDir() + "/session-bus"); }));
  }

  // The accessibility bus, as a desktop session starts it; ready once it tells its address.
  void StartAccessibilityBus() {
    StartOther({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}, "bus-launcher");
    ASSERT_TRUE(WaitUntil(
        [&] {
          return Run({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                      "/org/a11y/bus", "org.a11y.Bus.GetAddress"});
        },
        10s));
  }

  std::vector<std::string> ChildEnvironment() const override {
    std::vector<std::string> env = SettingsDialogTest::ChildEnvironment();
    std::erase_if(env, [](const std::string& e) {
      return e.starts_with("DBUS_SESSION_BUS_ADDRESS=") || e.starts_with("AT_SPI_BUS_ADDRESS=");
    });
    env.push_back("DBUS_SESSION_BUS_ADDRESS=" + session_);
    return env;
  }

  bool Run(const std::vector<std::string>& argv, const std::string& log = "tool") {
    auto child = Child::Start(argv, ChildEnvironment(), TempDir() + "/" + log + ".log");
    return child && child->WaitForExit(kExitBound) == 0;
  }
  // One command of the reader, waited for; its output lines, or nothing when it failed.
  std::vector<std::string> Read(const std::vector<std::string>& args) {
    const std::string log = "reader-" + std::to_string(++reads_);
    std::vector<std::string> argv{"/usr/bin/python3", kReader};
    argv.insert(argv.end(), args.begin(), args.end());
    if (!Run(argv, log)) {
      ADD_FAILURE() << "reader " << args[0] << " failed:\n" << LogOf(log);
      return {};
    }
    return Lines(LogOf(log));
  }
  // The reader listening for `count` events: it has started listening when this returns.
  Child& Listen(int count) {
    Child& reader =
        StartOther({"/usr/bin/python3", kReader, "events", std::to_string(count)}, "events");
    EXPECT_TRUE(WaitUntil([&] { return LogOf("events").starts_with("ready\n"); }, kExitBound))
        << LogOf("events");
    return reader;
  }
  std::vector<std::string> Heard(Child& reader) {
    EXPECT_EQ(reader.WaitForExit(kExitBound * 2), 0) << LogOf("events");
    std::vector<std::string> lines = Lines(LogOf("events"));
    if (!lines.empty()) lines.erase(lines.begin());  // "ready"
    return lines;
  }

  std::string session_;
  int reads_ = 0;
};

TEST_F(AtspiDialogTest, ReaderSeesTheDialogsTree) {
  StartAccessibilityBus();
  WriteSettings("[Config]\nSpeed=4\n");
  ASSERT_TRUE(WaitForFocus(StartDialog()));
  const std::vector<std::string> want = {
      "application|trelvo|",
      "dialog|Trelvo Settings|active,enabled,showing",
      "label|Speed:|enabled,showing",
      "spin button|Speed:|enabled,focusable,focused,showing|1..10=4",
      "labelled by|Speed:",
      "push button|OK|enabled,focusable,is default,showing",
      "push button|Cancel|enabled,focusable,showing",
      "push button|Preview|enabled,focusable,showing",
      "spin button in the window|68,8 45x26",
  };
  EXPECT_EQ(Read({"tree"}), want);
  // The dialog maps libdbus, once it has a bus to talk to.
  EXPECT_NE(MappedFiles(settings_->Pid()).find("libdbus-1.so"), std::string::npos);
}

TEST_F(AtspiDialogTest, TabMovesTheFocusInOrder) {
  StartAccessibilityBus();
  ASSERT_TRUE(WaitForFocus(StartDialog()));
  Child& reader = Listen(4);
  ASSERT_TRUE(Key("Tab Tab Tab Tab"));  // round to the speed again
  const std::vector<std::string> want = {
      "focus|push button|OK",
      "focus|push button|Cancel",
      "focus|push button|Preview",
      "focus|spin button|Speed:|10",
  };
  EXPECT_EQ(Heard(reader), want);
}

// The preview covers the dialog: the reader hears of a full-screen frame that has the focus,
// and as input ends it, of the dialog and the control that had the focus before.
TEST_F(AtspiDialogTest, FocusComesBackToTheControlThatHadIt) {
  StartAccessibilityBus();
  ASSERT_TRUE(WaitForFocus(StartDialog()));
  ASSERT_TRUE(Key("Tab Tab Tab"));
  Child& reader = Listen(5);
  ASSERT_TRUE(Key("space"));
  ASSERT_NE(WaitForPreview(), None);
  // Once the reader has the frame's focus: it asks the frame about itself as it hears of it, and
  // a frame the move has ended has nothing to answer.
  EXPECT_TRUE(
      WaitUntil([&] { return LogOf("events").find("focus|frame|ScrnFrm\n") != std::string::npos; },
                kExitBound))
      << LogOf("events");
  ASSERT_TRUE(XdoTool({"mousemove", "10", "10"}));
  const std::vector<std::string> want = {
      "window:deactivate|Trelvo Settings", "window:activate|ScrnFrm",   "focus|frame|ScrnFrm",
      "window:activate|Trelvo Settings",   "focus|push button|Preview",
  };
  EXPECT_EQ(Heard(reader), want);
}

TEST_F(AtspiDialogTest, ValueSetThroughTheReaderIsTheControls) {
  StartAccessibilityBus();
  ASSERT_TRUE(WaitForFocus(StartDialog()));
  EXPECT_EQ(Read({"set", "7"}), std::vector<std::string>{"value|7|7"});
  // Beyond the range it is clamped as the control's own setter clamps.
  EXPECT_EQ(Read({"set", "25"}), std::vector<std::string>{"value|10|10"});
  EXPECT_EQ(Read({"set", "7"}), std::vector<std::string>{"value|7|7"});
  ASSERT_TRUE(Key("Return"));  // OK, the default button: it saves what the control holds
  EXPECT_EQ(settings_->WaitForExit(kExitBound), 0);
  EXPECT_EQ(ReadSettings(), "[Config]\nSpeed=7\n");
}

TEST_F(AtspiDialogTest, ButtonsPressedByTheReaderDoAsTheirClicks) {
  struct Case {
    const char* button;
    std::optional<std::string> saved;
  };
  const Case cases[] = {{"OK", "[Config]\nSpeed=10\n"}, {"Cancel", std::nullopt}};
  StartAccessibilityBus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    std::filesystem::remove(SettingsPath());
    ASSERT_TRUE(WaitForFocus(StartDialog()));
    EXPECT_EQ(Read({"press", c.button}), std::vector<std::string>{"pressed|press|True"});
    EXPECT_EQ(settings_->WaitForExit(kExitBound), 0);
    EXPECT_EQ(ReadSettings(), c.saved);
  }
}

// Orca itself, its speech off and its debug log on (tests/e2e/orca_line_logged.py): what it
// would say is in the log as it follows the focus, the spin button with its label and value,
// then each button.
TEST_F(AtspiDialogTest, OrcaReadsTheControlsOnTab) {
  StartAccessibilityBus();
  ASSERT_TRUE(WaitForFocus(StartDialog()));
  const std::string log = TempDir() + "/orca-debug.log";
  std::filesystem::create_directories(TempDir() + "/orca-home");
  std::vector<std::string> env = ChildEnvironment();
  std::erase_if(env, [](const std::string& e) { return e.starts_with("HOME="); });
  env.push_back("HOME=" + TempDir() + "/orca-home");
  auto orca = Child::Start({"/usr/bin/python3", TRELVO_SOURCE_DIR "/tests/e2e/orca_line_logged.py",
                            log, TempDir() + "/orca-prefs"},
                           env, TempDir() + "/orca.log");
  ASSERT_TRUE(orca);
  auto spoken = [&] {
    std::vector<std::string> said;
    std::ifstream in(log);
    const std::string mark = "SPEECH OUTPUT: '";
    for (std::string line; std::getline(in, line);)
      if (auto at = line.find(mark); at != std::string::npos)
        said.push_back(
            line.substr(at + mark.size(), line.find('\'', at + mark.size()) - (at + mark.size())));
    return said;
  };
  // Orca has found the dialog once it has read the control with the focus.
  ASSERT_TRUE(WaitUntil([&] { return spoken().size() >= 2; }, 60s)) << LogOf("orca");
  const std::vector<std::string> want = {"Trelvo Settings dialog.", "Speed: 10 spin button.",
                                         "OK push button.", "Cancel push button.",
                                         "Preview push button."};
  // One Tab at a time, each heard before the next, as a person listens: a reader drops a focus
  // that has moved on before it got to it.
  for (std::size_t heard = 3; heard <= want.size(); ++heard) {
    ASSERT_TRUE(Key("Tab"));
    EXPECT_TRUE(WaitUntil([&] { return spoken().size() >= heard; }, kExitBound))
        << "nothing said after Tab " << heard - 2;
  }
  EXPECT_EQ(spoken(), want);
}

// Without a reader's bus the dialog is as it was: it starts none (the session bus could start
// the launcher on request) and runs as ever.
TEST_F(AtspiDialogTest, WithoutAnAccessibilityBusNothingChanges) {
  ASSERT_TRUE(WaitForFocus(StartDialog()));
  ASSERT_TRUE(Key("Return"));  // OK, the default button
  EXPECT_EQ(settings_->WaitForExit(kExitBound), 0);
  EXPECT_EQ(ReadSettings(), "[Config]\nSpeed=10\n");
  ASSERT_TRUE(
      Run({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
           "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"},
          "has-owner"));
  EXPECT_NE(LogOf("has-owner").find("boolean false"), std::string::npos) << LogOf("has-owner");
}

// The saver shows no dialog: with a reader's bus there it loads none of the bridge.
TEST_F(AtspiDialogTest, SaverLoadsNoneOfIt) {
  StartAccessibilityBus();
  Child& saver = StartTrelvo({"/S"});
  ASSERT_NE(WaitForWindow(saver.Pid(),
                          [&](Window w) {
                            Geometry g = RootGeometry(w);
                            return g.width == kScreenWidth && g.height == kScreenHeight;
                          }),
            None);
  EXPECT_EQ(MappedFiles(saver.Pid()).find("libdbus-1.so"), std::string::npos);
  kill(saver.Pid(), SIGTERM);
  EXPECT_EQ(saver.WaitForExit(kExitBound), 0);
}

}  // namespace
}  // namespace e2e
