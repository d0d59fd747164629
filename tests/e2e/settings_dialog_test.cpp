// The settings dialog of the real executable on the test's own X server, with no window
// manager: typed into with xdotool, its file read back from the test's private folder.

#include "tests/e2e/xvfb_fixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace e2e {
namespace {

constexpr milliseconds kExitBound = 10s;

class SettingsDialogTest : public XvfbTest {
 protected:
  // The dialog's client area, centred on the screen.
  static constexpr int kDialogLeft = (kScreenWidth - 216) / 2;
  static constexpr int kDialogTop = (kScreenHeight - 95) / 2;

  std::string SettingsPath() const { return TempDir() + "/config/Morvalen.INI"; }

  void WriteSettings(const std::string& bytes) {
    std::filesystem::create_directories(TempDir() + "/config");
    std::ofstream(SettingsPath(), std::ios::binary) << bytes;
  }
  std::optional<std::string> ReadSettings() const {
    std::ifstream in(SettingsPath(), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // Starts settings mode and waits for the dialog, which has the keyboard once it is mapped.
  Window StartDialog() {
    settings_ = &StartTrelvo({});
    return WaitForWindow(settings_->Pid(), [&](Window w) {
      return StringProperty(w, "_NET_WM_NAME") == "Trelvo Settings";
    });
  }
  // Until the dialog's pixels show the focused speed control, keys may race its first paint.
  bool WaitForFocus(Window dialog) {
    return WaitUntil(
        [&] { return Attributes(dialog).map_state == IsViewable && HasFocus(dialog); });
  }
  bool HasFocus(Window window) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(X(), &focus, &revert);
    return focus == window;
  }
  bool Key(const std::string& keys) { return XdoTool({"key", "--delay", "20", keys}); }
  bool ClickAt(int dialogX, int dialogY) {
    return XdoTool({"mousemove", std::to_string(kDialogLeft + dialogX),
                    std::to_string(kDialogTop + dialogY), "click", "1"});
  }

  Child* settings_ = nullptr;
};

TEST_F(SettingsDialogTest, TypedSpeedAndEnterIsWrittenKeepingTheRestOfTheFile) {
  const std::string before = "; kept as it is\r\n[Other]\r\nA = 1\r\n[Config]\r\nSpeed=4\r\n";
  WriteSettings(before);
  Window dialog = StartDialog();
  ASSERT_NE(dialog, None);
  ASSERT_TRUE(WaitForFocus(dialog));
  ASSERT_TRUE(Key("7"));
  ASSERT_TRUE(Key("Return"));
  EXPECT_EQ(settings_->WaitForExit(kExitBound), 0);
  EXPECT_EQ(ReadSettings(), "; kept as it is\r\n[Other]\r\nA = 1\r\n[Config]\r\nSpeed=7\r\n");
}

TEST_F(SettingsDialogTest, EscapeAndCancelWriteNothing) {
  const std::string before = "[Config]\nSpeed=2\n";
  for (bool viaCancel : {false, true}) {
    SCOPED_TRACE(viaCancel ? "Cancel" : "Esc");
    WriteSettings(before);
    Window dialog = StartDialog();
    ASSERT_NE(dialog, None);
    ASSERT_TRUE(WaitForFocus(dialog));
    ASSERT_TRUE(Key("9"));
    ASSERT_TRUE(viaCancel ? ClickAt(120 + 44, 8 + 12) : Key("Escape"));
    EXPECT_EQ(settings_->WaitForExit(kExitBound), 0);
    EXPECT_EQ(ReadSettings(), before);
  }
}

TEST_F(SettingsDialogTest, AFailedWriteShowsTheMessageBoxAndTheDialogStays) {
  // A folder where the file should be: no write can succeed, not even as root.
  std::filesystem::create_directories(SettingsPath());
  Window dialog = StartDialog();
  ASSERT_NE(dialog, None);
  ASSERT_TRUE(WaitForFocus(dialog));
  ASSERT_TRUE(Key("Return"));
  Window box = WaitForWindow(settings_->Pid(), [&](Window w) { return w != dialog; });
  ASSERT_NE(box, None) << "no message box";
  EXPECT_EQ(StringProperty(box, "_NET_WM_NAME"), "trelvo");  // the default application title
  EXPECT_EQ(Attributes(dialog).map_state, IsViewable);
  ASSERT_TRUE(WaitUntil([&] { return HasFocus(box); }));
  ASSERT_TRUE(Key("Return"));  // closes the box, and only the box
  ASSERT_TRUE(WaitUntil([&] { return Attributes(box).map_state != IsViewable; }));
  EXPECT_TRUE(settings_->Running());
  ASSERT_TRUE(WaitForFocus(dialog));
  ASSERT_TRUE(Key("Escape"));
  EXPECT_EQ(settings_->WaitForExit(kExitBound), 0);
}

TEST_F(SettingsDialogTest, PreviewCoversTheScreenAndAMoveBringsTheDialogBack) {
  Window dialog = StartDialog();
  ASSERT_NE(dialog, None);
  ASSERT_TRUE(WaitForFocus(dialog));
  ASSERT_TRUE(ClickAt(112 + 48, 48 + 20));  // Preview
  Window saver = WaitForWindow(settings_->Pid(), [&](Window w) {
    Geometry g = RootGeometry(w);
    return w != dialog && g.width == kScreenWidth && g.height == kScreenHeight;
  });
  ASSERT_NE(saver, None) << "no preview";
  ASSERT_TRUE(XdoTool({"mousemove", "20", "20"}));
  EXPECT_TRUE(WaitUntil([&] { return Attributes(saver).map_state != IsViewable; }));
  EXPECT_TRUE(settings_->Running()) << "a preview's end is not the program's";
  EXPECT_EQ(Attributes(dialog).map_state, IsViewable);
  ASSERT_TRUE(WaitForFocus(dialog));
  ASSERT_TRUE(Key("Escape"));
  EXPECT_EQ(settings_->WaitForExit(kExitBound), 0);
  EXPECT_FALSE(ReadSettings()) << "nothing was saved";
}

}  // namespace
}  // namespace e2e
