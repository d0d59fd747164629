// The dialog as a native Wayland client of a headless sway, read by a screen reader's library:
// at-spi2-core's bus launcher and registry on a session bus of the test's own, asked through
// pyatspi by tests/e2e/atspi_reader.py, as on X (atspi_dialog_test.cpp): the Wayland driver's
// loop serves the accessibility bus as the X11 driver's does.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/sway_fixture.h"
#include "tests/support/file_bytes.h"

namespace e2e {
namespace {

constexpr milliseconds kBound = 20s;
constexpr const char* kReader = TRELVO_SOURCE_DIR "/tests/e2e/atspi_reader.py";

using testing_support::Lines;

class WaylandAtspiTest : public SwayTest {
 protected:
  void SetUp() override {
    SwayTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The reader runs as the session's user, who may not enter the source folder (a clone in
    // root's home): a copy of it in the session's folder.
    reader_ = InBase("atspi_reader.py");
    std::filesystem::copy_file(kReader, reader_);
    std::filesystem::permissions(reader_, std::filesystem::perms::owner_all |
                                              std::filesystem::perms::group_read |
                                              std::filesystem::perms::others_read);
    socket_ = InBase("session-bus");
    bus_ = "DBUS_SESSION_BUS_ADDRESS=unix:path=" + socket_.string();
    Start({"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + socket_.string()},
          "session-bus", true);
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(socket_); }));
    Start(WithBus({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}), "bus-launcher",
          true);
    ASSERT_TRUE(WaitUntil(
        [&] {
          return Run(WithBus({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                              "/org/a11y/bus", "org.a11y.Bus.GetAddress"}),
                     true);
        },
        kBound));
  }

  std::vector<std::string> WithBus(std::vector<std::string> argv) const {
    argv.insert(argv.begin(), {"env", bus_});
    return argv;
  }
  // One command of the reader, waited for; its lines.
  std::vector<std::string> Read(const std::vector<std::string>& args) {
    const std::string log = "reader-" + std::to_string(++reads_);
    std::vector<std::string> argv{"/usr/bin/python3", reader_.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    Child& reader = Start(WithBus(argv), log, true);
    if (reader.WaitForExit(kBound) != 0) ADD_FAILURE() << args[0] << ":\n" << LogOf(log);
    return Lines(LogOf(log));
  }

  std::filesystem::path reader_;
  std::filesystem::path socket_;
  std::string bus_;
  int reads_ = 0;
};

TEST_F(WaylandAtspiTest, ReaderSeesTheDialogAndHearsTheFocusMoveOnTab) {
  HoldKeyboardAndPointer();
  // Without DISPLAY: where there is one the dialog takes XWayland, which the X tests cover.
  Child& dialog = Start({"env", "-u", "DISPLAY", bus_, Program().string()}, "trelvo", true);
  // Once the compositor has given the dialog the keyboard, the spin button has the focus.
  const std::string focused = "spin button|Speed:|enabled,focusable,focused,showing|1..10=10";
  std::vector<std::string> tree;
  ASSERT_TRUE(WaitUntil(
      [&] {
        tree = Read({"tree"});
        return tree.size() > 3 && tree[3] == focused;
      },
      kBound))
      << testing::PrintToString(tree);
  const std::vector<std::string> want = {
      "application|trelvo|",
      "dialog|Trelvo Settings|active,enabled,showing",
      "label|Speed:|enabled,showing",
      focused,
      "labelled by|Speed:",
      "push button|OK|enabled,focusable,is default,showing",
      "push button|Cancel|enabled,focusable,showing",
      "push button|Preview|enabled,focusable,showing",
      "spin button in the window|68,8 45x26",
  };
  EXPECT_EQ(tree, want);
  // A client of the compositor's on the bus: the program's own process (the user's session
  // starts it through a wrapper).
  std::string mapped;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path() / "exe", error) != Program()) continue;
    std::ifstream maps(entry.path() / "maps");
    mapped.assign(std::istreambuf_iterator<char>(maps), {});
  }
  EXPECT_NE(mapped.find("libwayland-client.so"), std::string::npos);
  EXPECT_NE(mapped.find("libdbus-1.so"), std::string::npos);

  Child& events =
      Start(WithBus({"/usr/bin/python3", reader_.string(), "until", "Cancel"}), "events", true);
  ASSERT_TRUE(WaitUntil([&] { return LogOf("events").starts_with("ready\n"); }, kBound))
      << LogOf("events");
  ASSERT_TRUE(Run({"wtype", "-k", "Tab", "-k", "Tab"}, true));
  EXPECT_EQ(events.WaitForExit(kBound * 2), 0) << LogOf("events");
  // wtype's keyboard joins the seat as it starts: sway may take the keyboard from the dialog
  // and give it back, and the reader hears the focus come back to the speed first.
  std::vector<std::string> focus;
  for (const std::string& line : Lines(LogOf("events")))
    if (line.starts_with("focus|") && line != "focus|spin button|Speed:|10") focus.push_back(line);
  EXPECT_EQ(focus, (std::vector<std::string>{"focus|push button|OK", "focus|push button|Cancel"}))
      << LogOf("events");

  // The reader's press of OK saves as OK does, and the program ends.
  EXPECT_EQ(Read({"press", "OK"}), std::vector<std::string>{"pressed|press|True"});
  EXPECT_EQ(dialog.WaitForExit(kBound), 0) << LogOf("trelvo");
}

}  // namespace
}  // namespace e2e
