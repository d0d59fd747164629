// The settings dialog of the real executable with only one face installed, with none, and with
// a font library that lacks its functions: fontconfig is given a configuration of the test's
// own that lists one folder, and a stand-in library comes first on LD_LIBRARY_PATH. The dialog
// works in each (a speed typed and OK clicked save it), its label drawn where there is a face, and
// standard error says once what is missing where text cannot be drawn.

#include "tests/e2e/settings_dialog_fixture.h"

#include <algorithm>

namespace e2e {
namespace {

constexpr milliseconds kExitBound = 10s;

// The distinct colours of a shot.
std::size_t Colours(const Shot& shot) {
  std::vector<std::uint32_t> seen = shot.pixels;
  std::ranges::sort(seen);
  return static_cast<std::size_t>(std::ranges::unique(seen).begin() - seen.begin());
}

TEST_F(SettingsDialogTest, WithOneFaceOrNoneOrNoFontLibraryItWorksAndSaysOnceWhatIsMissing) {
  const std::string empty = TempDir() + "/no-fonts";
  std::filesystem::create_directories(empty);
  const std::string stubs = TRELVO_BINARY_DIR;
  struct Case {
    const char* what;
    std::string folder;     // the one font folder fontconfig is told of
    std::string libraries;  // first on LD_LIBRARY_PATH, if any
    std::string said;       // on standard error, whole
  };
  const Case cases[] = {
      {"Liberation Sans only", "/usr/share/fonts/truetype/liberation2", "", ""},
      {"Noto Sans only", "/usr/share/fonts/truetype/noto", "", ""},
      {"no font", empty, "", "trelvo: no font was found: no text is shown\n"},
      {"a FreeType without its functions", "/usr/share/fonts/truetype/dejavu",
       stubs + "/stub_freetype",
       "trelvo: a font library could not be loaded (libfreetype.so.6 lacks FT_Init_FreeType): "
       "no text is shown\n"},
      {"a fontconfig without its functions", "/usr/share/fonts/truetype/dejavu",
       stubs + "/stub_fontconfig",
       "trelvo: a font library could not be loaded (libfontconfig.so.1 lacks "
       "FcInitLoadConfigAndFonts): no text is shown\n"},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(std::filesystem::exists(c.folder)) << "tools/dev.sh installs its fonts";
    const std::string conf = TempDir() + "/fonts-" + std::to_string(run) + ".conf";
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                        << "<fontconfig><dir>" << c.folder << "</dir><cachedir>" << TempDir()
                        << "/fc-cache-" << run << "</cachedir></fontconfig>\n";
    std::vector<std::string> env = {"FONTCONFIG_FILE=" + conf};
    if (!c.libraries.empty()) env.push_back("LD_LIBRARY_PATH=" + c.libraries);
    ++run;

    const std::string logBefore = LogOf("trelvo");
    WriteSettings("[Config]\nSpeed=2\n");
    Window dialog = StartDialog(env);
    ASSERT_NE(dialog, None);
    ASSERT_TRUE(WaitForFocus(dialog));
    // Painted once the OK button's bevel and picture are, which need no font; then the label's
    // corner of the dialog has letters in it where a face was had, and is blank where not.
    ASSERT_TRUE(WaitUntil([&] { return Colours(ReadPixels(dialog, 8, 48, 97, 41)) > 3; }));
    EXPECT_EQ(Colours(ReadPixels(dialog, 0, 6, 62, 26)) > 2, c.said.empty());
    ASSERT_TRUE(Key("7"));
    ASSERT_TRUE(ClickAt(SettingsDialog().ok));
    EXPECT_EQ(settings_->WaitForExit(kExitBound), 0);
    EXPECT_EQ(ReadSettings(), "[Config]\nSpeed=7\n");
    EXPECT_EQ(LogOf("trelvo").substr(logBefore.size()), c.said);
  }
}

}  // namespace
}  // namespace e2e
