// The dialog in the system's colours: the desktop's colours are references that drawing
// resolves, so a theme that changes them (high contrast on Windows) repaints the dialog in the
// new ones, and a plain colour stays as it is.

#include <gtest/gtest.h>

#include "platform/controls/application.h"
#include "platform/graphics/colors.h"
#include "saver/scrn.h"
#include "settings/cfg.h"
#include "tests/support/config_folder.h"
#include "tests/support/program_run.h"

namespace {

using platform::SystemColorTable;
using platform::TColor;
using test::Ms;

// A high-contrast theme: white text on black, a yellow selection.
constexpr SystemColorTable kHighContrast = {
    platform::clWhite, platform::clBlack, platform::clBlack, platform::clWhite,
    platform::clWhite, platform::clWhite, platform::clWhite, platform::clBlack,
    platform::clLime,  platform::clAqua,  platform::clBlack,
};

TEST(SystemColors, ReferencesResolveToTheSystemsAndPlainColoursStay) {
  EXPECT_EQ(platform::ColorToRGB(platform::clBtnFace), platform::clSilver);
  EXPECT_EQ(platform::ColorToRGB(0x00123456), 0x00123456u);
  EXPECT_EQ(platform::ColorToRGB(0x80332211), 0x80332211u) << "not a reference";
  platform::SetSystemColors(kHighContrast);
  EXPECT_EQ(platform::ColorToRGB(platform::clBtnFace), platform::clBlack);
  EXPECT_EQ(platform::ColorToRGB(platform::clHighlight), platform::clAqua);
  platform::SetSystemColors(platform::kClassicSystemColors);
}

TEST(SystemColors, ADialogOpenWhenTheThemeChangesIsPaintedInTheNewColours) {
  test::ConfigFolder config;
  platform::HeadlessDriver driver;
  struct Look {
    TColor face = 0, field = 0, selection = 0;
  };
  Look before, after;
  auto look = [](Look& into) {
    const auto& pixels = Cfg::CfgFrm->Pixels();
    into.face = pixels.PixelAt(2, 2);
    auto* spin = Cfg::CfgFrm->spnSpeed;
    into.field = pixels.PixelAt(spin->Left() + 3, spin->Top() + 3);
    // The selected digits' background, inside the field.
    into.selection = pixels.PixelAt(spin->Left() + 6, spin->Top() + spin->Height() / 2);
  };
  driver.At(Ms(10), [&] { look(before); });
  driver.ChangeSystemColors(Ms(20), kHighContrast);
  driver.At(Ms(40), [&] { look(after); });
  driver.PressKey(Ms(50), platform::vk::Escape);
  EXPECT_EQ(test::RunTrelvo(driver, {}), 0);
  EXPECT_EQ(before.face, platform::clSilver);
  EXPECT_EQ(before.field, platform::clWhite);
  EXPECT_EQ(before.selection, platform::clNavy);
  EXPECT_EQ(after.face, platform::clBlack);
  EXPECT_EQ(after.field, platform::clBlack);
  EXPECT_EQ(after.selection, platform::clAqua);
}

}  // namespace
