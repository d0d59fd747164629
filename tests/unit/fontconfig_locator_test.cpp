#include "platform/drivers/freetype/fontconfig_locator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/drivers/freetype/freetype_text.h"
#include "tests/support/test_environment.h"

namespace platform {
namespace {

TEST(FontconfigLocatorTest, ClassicDialogNamesStandForTheDefaultSansSerifFace) {
  struct Case {
    std::string_view name;
    std::string_view family;
  };
  const Case cases[] = {
      {"System", "sans-serif"},         {"SYSTEM", "sans-serif"}, {"MS Sans Serif", "sans-serif"},
      {"ms shell dlg 2", "sans-serif"}, {"", "sans-serif"},       {"DejaVu Serif", "DejaVu Serif"},
      {"Systems", "Systems"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FontconfigLocator::FamilyFor(c.name), c.family) << c.name;
  }
}

// Needs fontconfig and at least one outline face, as every machine set up for the project has.
TEST(FontconfigLocatorTest, EveryNameFindsAFaceThatDrawsText) {
  for (const char* name : {"System", "DejaVu Sans Mono", "No Such Face 4711"}) {
    SCOPED_TRACE(name);
    FontconfigLocator locator;
    const std::optional<FontFile> file = locator.Locate(name);
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->path.empty());

    FreeTypeText text(std::make_unique<FontconfigLocator>());
    TFont font;
    font.name = name;
    EXPECT_GT(text.TextWidth(font, "Speed:"), 0);
    EXPECT_GT(text.Metrics(font).height, 0);
  }
}

// Fontconfig told of some font folders only, by a configuration file of the test's own.
class KnownFonts {
 public:
  explicit KnownFonts(const std::vector<std::string>& folders)
      : root_(testing_support::MakeTempFolder("trelvo-fonts-")),
        saved_(testing_support::GetVariable("FONTCONFIG_FILE")) {
    const std::string conf = (root_ / "fonts.conf").string();
    std::ofstream out(conf);
    out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
    for (const std::string& folder : folders)
      out << "<dir>" << folder << "</dir>\n";
    out << "<cachedir>" << (root_ / "cache").string() << "</cachedir>\n</fontconfig>\n";
    out.close();
    testing_support::SetVariable("FONTCONFIG_FILE", conf.c_str());
  }
  ~KnownFonts() {
    testing_support::SetVariable("FONTCONFIG_FILE", saved_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  KnownFonts(const KnownFonts&) = delete;
  KnownFonts& operator=(const KnownFonts&) = delete;
  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::optional<std::string> saved_;
};

// DejaVu Sans, then Liberation Sans, then Noto Sans, then whatever fontconfig would choose: here
// a folder holding only a serif face (linked into the test's own folder).
TEST(FontconfigLocatorTest, TheDialogsFaceIsDejaVuThenLiberationThenNotoThenFontconfigsChoice) {
  const std::string dejavu = "/usr/share/fonts/truetype/dejavu";
  const std::string liberation = "/usr/share/fonts/truetype/liberation2";
  const std::string noto = "/usr/share/fonts/truetype/noto";
  const std::string serifOnly = testing_support::MakeTempFolder("trelvo-serif-").string();
  std::filesystem::create_symlink(dejavu + "/DejaVuSerif.ttf", serifOnly + "/DejaVuSerif.ttf");
  struct Case {
    std::vector<std::string> folders;
    std::string file;
  };
  const Case cases[] = {
      {{noto, liberation, dejavu}, dejavu + "/DejaVuSans.ttf"},
      {{noto, liberation}, liberation + "/LiberationSans-Regular.ttf"},
      {{noto}, noto + "/NotoSans-Regular.ttf"},
      {{serifOnly}, serifOnly + "/DejaVuSerif.ttf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    KnownFonts known(c.folders);
    for (const char* name : {"System", "MS Sans Serif", "No Such Face 4711"}) {
      FontconfigLocator locator;
      const std::optional<FontFile> file = locator.Locate(name);
      ASSERT_TRUE(file) << name;
      EXPECT_EQ(file->path, c.file) << name;
    }
  }
  std::filesystem::remove_all(serifOnly);
}

}  // namespace
}  // namespace platform
