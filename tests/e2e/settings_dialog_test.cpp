// The settings dialog of the real executable on the test's own X server, with no window
// manager: typed into with xdotool, its file read back from the test's private folder.

#include "tests/e2e/settings_dialog_fixture.h"

#include <X11/Xatom.h>

namespace e2e {
namespace {

constexpr milliseconds kExitBound = 10s;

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
    ASSERT_TRUE(viaCancel ? ClickAt(SettingsDialog().cancel) : Key("Escape"));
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

// At the desktop's text scale (Xft.dpi in the root window's resources, as desktops set it) the
// dialog is its design's size times the scale, and its buttons lie where the scale puts them:
// Cancel clicked there ends it, and the speed typed before is not saved.
TEST_F(SettingsDialogTest, TakesTheDesktopsScale) {
  const std::string before = "[Config]\nSpeed=2\n";
  for (int ppi : {96, 192}) {
    SCOPED_TRACE(testing::Message() << "Xft.dpi " << ppi);
    SetResources("Xft.dpi:\t" + std::to_string(ppi) + "\n");
    WriteSettings(before);
    Window dialog = StartDialog();
    ASSERT_NE(dialog, None);
    ASSERT_TRUE(WaitForFocus(dialog));
    Geometry g = RootGeometry(dialog);
    EXPECT_EQ(g.width, Scaled(SettingsDialog().clientWidth, ppi));
    EXPECT_EQ(g.height, Scaled(SettingsDialog().clientHeight, ppi));
    ASSERT_TRUE(Key("9"));
    ASSERT_TRUE(ClickAt(Scaled(SettingsDialog().cancel, ppi)));
    EXPECT_EQ(settings_->WaitForExit(kExitBound), 0);
    EXPECT_EQ(ReadSettings(), before);
  }
}

TEST_F(SettingsDialogTest, PreviewCoversTheScreenAndAMoveBringsTheDialogBack) {
  Window dialog = StartDialog();
  ASSERT_NE(dialog, None);
  ASSERT_TRUE(WaitForFocus(dialog));
  ASSERT_TRUE(ClickAt(SettingsDialog().preview));
  Window saver = WaitForPreview();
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
