// trelvo.scr's settings dialog under Wine, typed into and clicked at with xdotool, its file read
// back from the prefix.

#include "tests/e2e/settings_dialog_layout.h"
#include "tests/e2e/wine_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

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
    const int border = (g.width - Scaled(SettingsDialog().clientWidth, ppi_)) / 2;
    return Point{g.x + border,
                 g.y + g.height - Scaled(SettingsDialog().clientHeight, ppi_) - border};
  }
  // A point of the design, at the system's scale.
  bool ClickAt(Point design) {
    Point at = Scaled(design, ppi_);
    Point origin = ClientOrigin();
    return XdoTool({"mousemove", std::to_string(origin.x + at.x), std::to_string(origin.y + at.y),
                    "click", "1"});
  }
  // How wide the caption's title is: from the first to the last column of letters in the
  // caption's middle rows, between the icon and the close box, each about as wide as the
  // caption is high. Wine writes the title after the frame: once it is there, and settled.
  int TitleWidth() {
    int last = -1, now = 0;
    WaitUntil([&] {
      now = TitleWidthNow();
      const bool settled = now > 0 && now == last;
      last = now;
      return settled;
    });
    return now;
  }
  int TitleWidthNow() {
    Geometry g = RootGeometry(dialog_);
    const int caption = ClientOrigin().y - g.y;
    Shot shot = ReadPixels(Root(), g.x, g.y, g.width, caption);
    const int from = caption * 6 / 5, to = g.width - caption * 6 / 5;
    const int top = caption / 3, bottom = caption * 2 / 3;
    // The caption's own colour is the commonest there; the letters stand out from it.
    std::map<std::uint32_t, int> counts;
    for (int y = top; y < bottom; ++y)
      for (int x = from; x < to; ++x)
        ++counts[shot.At(x, y) & 0xFFFFFF];
    if (counts.empty()) return 0;
    const std::uint32_t background =
        std::ranges::max_element(counts, {}, [](const auto& c) { return c.second; })->first;
    const auto apart = [](std::uint32_t a, std::uint32_t b) {
      int sum = 0;
      for (int shift : {0, 8, 16})
        sum += std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF));
      return sum > 192;
    };
    int first = -1, last = -1;
    for (int x = from; x < to; ++x) {
      for (int y = top; y < bottom; ++y) {
        if (!apart(shot.At(x, y) & 0xFFFFFF, background)) continue;
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
    return first < 0 ? 0 : last - first + 1;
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
  int ppi_ = 96;  // the system's scale the dialog starts at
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

// At the system's scale (LogPixels) the client area is the design's size times the scale, in a
// frame of Wine's at that scale, the caption holds the whole title in letters of that scale, and
// Cancel lies where the scale puts it.
TEST_F(WineDialogTest, TakesTheSystemsScale) {
  struct Restore {
    std::function<void()> undo;
    ~Restore() { undo(); }
  } restore{[this] { SetLogPixels(96); }};
  const std::string before = "[Config]\r\nSpeed=2\r\n";
  std::vector<int> titleWidths;
  for (int ppi : {96, 192}) {
    SCOPED_TRACE(testing::Message() << "LogPixels " << ppi);
    ASSERT_TRUE(SetLogPixels(ppi)) << LogOf("reg");
    ppi_ = ppi;
    WriteFile(SettingsPath(), before);
    ASSERT_NE(StartDialog(), None);
    Geometry g = RootGeometry(dialog_);
    const int frame = g.width - Scaled(SettingsDialog().clientWidth, ppi);
    EXPECT_GE(frame, 0) << g.width << " wide";
    EXPECT_LE(frame, 2 * Scaled(8, ppi)) << g.width << " wide";
    EXPECT_GT(g.height, Scaled(SettingsDialog().clientHeight, ppi) + frame / 2);
    titleWidths.push_back(TitleWidth());
    ASSERT_TRUE(Key("9"));
    ASSERT_TRUE(ClickAt(SettingsDialog().cancel));
    EXPECT_EQ(settings_->WaitForExit(kExitBound), 0);
    EXPECT_EQ(ReadFile(SettingsPath()), before);
  }
  // A title cut short at twice the scale ("Trelvo Setti") would come out well under twice as
  // wide.
  ASSERT_EQ(titleWidths.size(), 2u);

  EXPECT_GT(titleWidths[0], 40);
  EXPECT_GE(titleWidths[1] * 10, titleWidths[0] * 18)
      << titleWidths[0] << " then " << titleWidths[1];
  EXPECT_LE(titleWidths[1] * 10, titleWidths[0] * 23)
      << titleWidths[0] << " then " << titleWidths[1];
}

// The dialog takes the system's colours, as a high-contrast theme sets them: its face and its
// edit field show what the prefix says (and not the classic silver and white).
TEST_F(WineDialogTest, TakesTheSystemsColours) {
  const std::pair<const char*, const char*> colours[] = {{"ButtonFace", "0 0 128"},
                                                         {"Window", "255 255 0"}};
  std::vector<std::pair<std::string, std::string>> was;
  struct Restore {
    std::function<void()> undo;
    ~Restore() { undo(); }
  } restore{[&] {
    for (const auto& [name, value] : was)
      SetSystemColor(name, value);
  }};
  for (const auto& [name, rgb] : colours) {
    std::optional<std::string> before = SetSystemColor(name, rgb);
    ASSERT_TRUE(before) << name << ": " << LogOf("reg");
    was.emplace_back(name, *before);
  }
  ASSERT_NE(StartDialog(), None);
  const Point origin = ClientOrigin();
  // The face at the client area's corner, and the edit's field right of the digits.
  std::uint32_t face = 0, field = 0;
  EXPECT_TRUE(WaitUntil([&] {
    face = ReadPixels(Root(), origin.x + 3, origin.y + 3, 1, 1).At(0, 0) & 0xFFFFFF;
    field = ReadPixels(Root(), origin.x + 92, origin.y + 20, 1, 1).At(0, 0) & 0xFFFFFF;
    return face == 0x000080 && field == 0xFFFF00;
  })) << std::hex
      << "face " << face << ", field " << field;
  ASSERT_TRUE(Key("Escape"));
  EXPECT_EQ(settings_->WaitForExit(kExitBound), 0);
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
