// The settings dialog with each face it may be given (DejaVu Sans, which the package
// recommends, Liberation Sans and Noto Sans), at the scales desktops use: no letter of its label
// is cut, however far a face's letters reach past their advances.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/controls/application.h"
#include "platform/controls/label.h"
#include "platform/drivers/headless/headless_text.h"
#include "settings/cfg.h"
#include "tests/support/config_folder.h"
#include "tests/support/program_run.h"

namespace {

using platform::HeadlessDriver;
using platform::TRect;
using test::Ms;

// The pixels of `area` of `pixels` that differ from its top-left corner's, the background.
int InkPixels(const platform::PixelBuffer& pixels, const TRect& area) {
  const std::uint32_t background = pixels.Row(0)[0];
  int count = 0;
  for (int y = std::max(area.top, 0); y < std::min(area.bottom, pixels.Height()); ++y)
    for (int x = std::max(area.left, 0); x < std::min(area.right, pixels.Width()); ++x)
      count += pixels.Row(y)[x] != background;
  return count;
}

TEST(DialogFontsTest, NoLetterOfTheLabelIsCutWithAnyOfTheFacesAtAnyScale) {
  const char* const kFaces[] = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
      "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
  };
  test::ConfigFolder config;
  for (const char* face : kFaces) {
    if (!std::filesystem::exists(face)) {
      ADD_FAILURE() << face << " is not installed (tools/dev.sh installs it)";
      continue;
    }
    for (int ppi : {96, 120, 144, 192}) {
      SCOPED_TRACE(testing::Message() << face << " at " << ppi);
      HeadlessDriver driver;
      driver.SetPixelsPerInch(ppi);
      ASSERT_TRUE(platform::PinHeadlessFontFile(driver.Text(), face));
      int shown = -1, whole = -2;
      driver.At(Ms(10), [&] {
        Cfg::TCfgFrm& form = *Cfg::CfgFrm;
        platform::TLabel& label = *form.Label3;
        shown = InkPixels(form.Pixels(), label.BoundsRect());
        // The caption alone, drawn with room all round.
        platform::TFont font = form.Font();
        const int room = 4 * -font.height;
        platform::PixelBuffer alone;
        alone.Reset(8 * room, 3 * room, form.Color());
        driver.Text().DrawText(alone, room, room, font, label.Caption(),
                               TRect{0, 0, alone.Width(), alone.Height()});
        whole = InkPixels(alone, TRect{0, 0, alone.Width(), alone.Height()});
      });
      driver.PressKey(Ms(20), platform::vk::Escape);
      test::RunTrelvo(driver, {});
      EXPECT_GT(whole, 0);
      EXPECT_EQ(shown, whole) << "letters of \"Speed:\" cut by the label's box";
    }
  }
}

}  // namespace
