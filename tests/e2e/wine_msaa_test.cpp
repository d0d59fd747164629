// trelvo.scr's dialog read through Active Accessibility under Wine, by a reader of the tests' own
// (tests/windows/msaa_reader_main.cpp) using oleacc as Narrator and NVDA do: the tree of roles,
// names, states, values and places, the focus following Tab, a value change, and Cancel pressed
// through its default action.

#include "tests/e2e/wine_fixture.h"

#include <sstream>

namespace e2e {
namespace {

constexpr milliseconds kExitBound = 20s;
constexpr const char* kReader = "trelvo_msaa_reader.exe";

// Splits a reader's log for comparison with a list. A carriage return before the newline is
// dropped, so "ready\r\n" gives just "ready"; blank lines stay as empty strings, and a final
// newline adds no entry.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

class WineMsaaTest : public WineTest {
 protected:
  // Gives None when the window does not show or does not get the focus in time. The focus is
  // waited for because the tests then send keys and expect the spin box to be reported as focused.
  Window StartDialog() {
    settings_ = &StartScr({});
    Window dialog = WaitForScrWindow(
        [&](Window w) { return StringProperty(w, "WM_NAME") == "Trelvo Settings"; });
    if (dialog == None || !WaitUntil([&] { return HasFocus(dialog); })) return None;
    return dialog;
  }
  // The log is read only after the reader has ended, so its output is whole. A failing exit code
  // is recorded, yet the lines still come back for the caller's comparison.
  std::vector<std::string> Read(const std::vector<std::string>& args, const std::string& log) {
    Child& reader = StartWindowsProgram(kReader, args, log);
    EXPECT_EQ(reader.WaitForExit(kExitBound), 0) << LogOf(log);
    return Lines(LogOf(log));
  }

  // Null until StartDialog sets it, so a test calls that first.
  Child* settings_ = nullptr;
};

TEST_F(WineMsaaTest, ReaderSeesTheDialogsTree) {
  WriteFile(SettingsPath(), "[Config]\r\nSpeed=4\r\n");
  ASSERT_NE(StartDialog(), None);
  const std::vector<std::string> want = {
      "dialog|Trelvo Settings||0,0 216x95",
      "static text|Speed:||13,11 45x16",
      "spin box|Speed:|focusable,focused|value=4|68,8 45x26",
      "push button|OK|focusable,default|action=Press|8,48 97x41",
      "push button|Cancel|focusable|action=Press|120,8 89x25",
      "push button|Preview|focusable|action=Press|112,48 97x41",
      "after 1|2",
      "at the middle of 3|3",
  };
  EXPECT_EQ(Read({"tree"}, "reader-tree"), want);
  ASSERT_TRUE(Key("Escape"));
  EXPECT_EQ(settings_->WaitForExit(kExitBound), 0);
}

TEST_F(WineMsaaTest, FocusAndValueEventsFollowTheKeys) {
  WriteFile(SettingsPath(), "[Config]\r\nSpeed=4\r\n");
  ASSERT_NE(StartDialog(), None);
  Child& reader = StartWindowsProgram(kReader, {"events", "5"}, "reader-events");
  // Keys sent before the reader reports itself ready could raise events it would miss.
  ASSERT_TRUE(WaitUntil([&] { return LogOf("reader-events").starts_with("ready"); }, kExitBound))
      << LogOf("reader-events");
  // Up takes the stored 4 to 5, and four Tabs go round the three buttons back to the spin box: one
  // value event and four focus events, the five the reader was asked for.
  ASSERT_TRUE(Key("Up Tab Tab Tab Tab"));
  EXPECT_EQ(reader.WaitForExit(kExitBound * 2), 0) << LogOf("reader-events");
  const std::vector<std::string> want = {
      "ready",
      "value|spin box|Speed:|5",
      "focus|push button|OK",
      "focus|push button|Cancel",
      "focus|push button|Preview",
      "focus|spin box|Speed:|5",
  };
  EXPECT_EQ(Lines(LogOf("reader-events")), want);
  ASSERT_TRUE(Key("Escape"));
  EXPECT_EQ(settings_->WaitForExit(kExitBound), 0);
}

TEST_F(WineMsaaTest, CancelPressedThroughItsDefaultActionClosesWithoutSaving) {
  // No settings file is written first, so one found at the end would mean Cancel had saved.
  ASSERT_NE(StartDialog(), None);
  EXPECT_EQ(Read({"press", "Cancel"}, "reader-press"),
            std::vector<std::string>{"pressed|Cancel|ok"});
  // No Escape is sent here: the reader's press alone has to end the program.
  EXPECT_EQ(settings_->WaitForExit(kExitBound), 0);
  EXPECT_FALSE(ReadFile(SettingsPath()).has_value());
}

}  // namespace
}  // namespace e2e
