// trelvo.scr's settings dialog under Wine, typed into and clicked at with xdotool, its file read
// back from the prefix.

#include "tests/e2e/settings_dialog_layout.h"
#include "tests/e2e/wine_fixture.h"

#include <algorithm>
#include <filesystem>

namespace e2e {
namespace {

constexpr milliseconds kExitBound = 10s;

class WineDialogTest : public WineTest {
 protected:
  using Point = DialogPoint;

  // Starts the dialog and waits until it has the keyboard.
  Window StartDialog(const std::vector<std::string>& args = {}) {
    dialog_ = None;
    settings_ = &StartScr(args);
    Window dialog = WaitForScrWindow(
        [&](Window w) { return StringProperty(w, "WM_NAME") == "Trelvo Settings"; });
    if (dialog == None || !WaitUntil([&] { return HasFocus(dialog); })) return None;
    return dialog_ = dialog;
  }
  // Wine draws the frame itself around the client area: as wide on every side but the top,
  // where the caption adds to it.
  Point ClientOrigin() {
    Geometry g = RootGeometry(dialog_);
    const int border = (g.width - SettingsDialog().clientWidth) / 2;
    return Point{g.x + border, g.y + g.height - SettingsDialog().clientHeight - border};
  }
  bool ClickAt(Point at) {
    Point origin = ClientOrigin();
    return XdoTool({"mousemove", std::to_string(origin.x + at.x), std::to_string(origin.y + at.y),
                    "click", "1"});
  }
  // The spin edit's text area once its painting has settled.
  Shot SpeedDigits() {
    Point origin = ClientOrigin();
    Shot last;
    WaitUntil([&] {
      Shot now = ReadPixels(Root(), origin.x + 70, origin.y + 10, 26, 22);
      const bool settled =
          now.pixels == last.pixels &&
          std::ranges::count(now.pixels, now.pixels[0]) != static_cast<long>(now.pixels.size());
      last = now;
      return settled;
    });
    return last;
  }

  Child* settings_ = nullptr;
  Window dialog_ = None;
};

// The edit shows the speed the file holds, from the roaming folder or, while that has none,
// from the Windows folder.
TEST_F(WineDialogTest, ShowsTheStoredSpeed) {
  struct Case {
    bool windowsFolder;
    int speed;
  };
  const Case cases[] = {{false, 3}, {false, 8}, {true, 3}};
  std::vector<Shot> shots;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.windowsFolder ? "Windows folder, " : "roaming, ") << c.speed);
    std::error_code ignored;
    std::filesystem::remove(SettingsPath(), ignored);
    WriteFile(c.windowsFolder ? WindowsSettingsPath() : SettingsPath(),
              "[Config]\r\nSpeed=" + std::to_string(c.speed) + "\r\n");
    ASSERT_NE(StartDialog(), None);
    shots.push_back(SpeedDigits());
    ASSERT_TRUE(Key("Escape"));
    ASSERT_EQ(settings_->WaitForExit(kExitBound), 0);
  }
  EXPECT_NE(shots[0].pixels, shots[1].pixels) << "3 and 8 look the same";
  EXPECT_EQ(shots[2].pixels, shots[0].pixels) << "the Windows folder's 3 is not shown as 3";
}

TEST_F(WineDialogTest, TypedSpeedAndEnterIsWrittenKeepingTheRestOfTheFile) {
  WriteFile(SettingsPath(), "; kept as it is\r\n[Other]\r\nA = 1\r\n[Config]\r\nSpeed=4\r\n");
  ASSERT_NE(StartDialog(), None);
  ASSERT_TRUE(Key("7 Return"));
  EXPECT_EQ(settings_->WaitForExit(kExitBound), 0);
  EXPECT_EQ(ReadFile(SettingsPath()),
            "; kept as it is\r\n[Other]\r\nA = 1\r\n[Config]\r\nSpeed=7\r\n");
}

// Esc, Cancel and the system menu's Close (Alt+F4, the system's own handling) each end the
// dialog and write nothing.
TEST_F(WineDialogTest, EscapeCancelAndAltF4WriteNothing) {
  const std::string before = "[Config]\nSpeed=2\n";
  for (const char* way : {"Escape", "Cancel", "alt+F4"}) {
    SCOPED_TRACE(way);
    WriteFile(SettingsPath(), before);
    ASSERT_NE(StartDialog(), None);
    ASSERT_TRUE(Key("9"));
    ASSERT_TRUE(std::string(way) == "Cancel" ? ClickAt(SettingsDialog().cancel) : Key(way));
    EXPECT_EQ(settings_->WaitForExit(kExitBound), 0);
    EXPECT_EQ(ReadFile(SettingsPath()), before);
  }
}

TEST_F(WineDialogTest, AFailedWriteShowsTheMessageAndTheDialogStays) {
  // A folder where the file should be: no write can succeed, not even as root.
  std::filesystem::create_directories(SettingsPath());
  Window dialog = StartDialog();
  ASSERT_NE(dialog, None);
  ASSERT_TRUE(Key("Return"));
  Window box = WaitForScrWindow([&](Window w) { return w != dialog && RootGeometry(w).width > 1; });
  ASSERT_NE(box, None) << "no message box";
  EXPECT_TRUE(IsAbove(box, {dialog}));
  EXPECT_EQ(Attributes(dialog).map_state, IsViewable);
  EXPECT_EQ(StringProperty(box, "WM_NAME"), "trelvo");  // the default application title
  EXPECT_TRUE(WaitUntil([&] {
    return LogOf("trelvo").find("trelvo: Unable to write to Morvalen.INI") != std::string::npos;
  }));
  ASSERT_TRUE(WaitUntil([&] { return HasFocus(box); }));
  ASSERT_TRUE(Key("Return"));  // closes the box, and only the box
  ASSERT_TRUE(WaitUntil([&] { return Attributes(box).map_state != IsViewable; }));
  EXPECT_TRUE(settings_->Running());
  ASSERT_TRUE(WaitUntil([&] { return HasFocus(dialog); }));
  ASSERT_TRUE(Key("Escape"));
  EXPECT_EQ(settings_->WaitForExit(kExitBound), 0);
  EXPECT_TRUE(std::filesystem::is_directory(SettingsPath()));
}

// After the preview the keyboard is the dialog's again: what is typed then is saved.
TEST_F(WineDialogTest, PreviewCoversTheScreenAndAMoveBringsTheDialogBackWithTheKeyboard) {
  Window dialog = StartDialog();
  ASSERT_NE(dialog, None);
  ASSERT_TRUE(ClickAt(SettingsDialog().preview));
  Window saver = WaitForScrWindow([&](Window w) { return CoversScreen(w); });
  ASSERT_NE(saver, None) << "no preview";
  std::vector<Window> others = Stacking();
  std::erase(others, saver);
  EXPECT_TRUE(IsAbove(saver, others));
  ASSERT_TRUE(StillDrawing());
  ASSERT_TRUE(XdoTool({"mousemove", "20", "20"}));
  EXPECT_TRUE(WaitUntil([&] { return Attributes(saver).map_state != IsViewable; }));
  EXPECT_TRUE(settings_->Running()) << "a preview's end is not the program's";
  EXPECT_EQ(Attributes(dialog).map_state, IsViewable);
  ASSERT_TRUE(WaitUntil([&] { return HasFocus(dialog); })) << "the dialog has no keyboard";
  ASSERT_TRUE(Key("Tab 5 Return"));  // from Preview round to the edit
  EXPECT_EQ(settings_->WaitForExit(kExitBound), 0);
  std::optional<std::string> saved = ReadFile(SettingsPath());
  ASSERT_TRUE(saved);
  EXPECT_NE(saved->find("Speed=5"), std::string::npos) << *saved;
}

}  // namespace
}  // namespace e2e
