#include "platform/drivers/freetype/fontconfig_locator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/drivers/freetype/freetype_text.h"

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

}  // namespace
}  // namespace platform
