/*
 * Feeds resource-manager text to PixelsPerInchFrom row by row and checks the whole-number DPI it
 * returns.
 */
#include <gtest/gtest.h>

#include "platform/drivers/x11/x11_resources.h"

namespace {

TEST(X11Resources, TheScaleIsXftDpiRoundedOr96) {
  struct Case {
    const char* resources;
    int pixelsPerInch;
  };
  // The name must match in full, so Xft.dpix and XXft.dpi both leave 96; fractions go to the
  // nearest integer, 137.5 giving 138 and 137.4 giving 137.
  const Case cases[] = {
      {"", 96},
      {"Xft.dpi:\t192\n", 192},
      {"Xcursor.size:\t48\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
      {"  Xft.dpi :  120  \r\n", 120},
      {"Xft.dpi:\t137.5\n", 138},
      {"Xft.dpi:\t137.4", 137},                // the last line has no line end
      {"Xft.dpi:\t96\nXft.dpi:\t192\n", 192},  // the later line wins
      {"Xft.dpix:\t192\nXXft.dpi:\t192\n", 96},
      {"Xft.dpi:\t0\n", 96},
      {"Xft.dpi:\t-192\n", 96},
      {"Xft.dpi:\tlarge\n", 96},
      {"Xft.dpi:\t99999999999999999999\n", 96},
      {"Xft.dpi:\n", 96},
  };
  // A failing row prints its input, since the loop gives no other sign of which one failed.
  for (const Case& c : cases)
    EXPECT_EQ(platform::x11::PixelsPerInchFrom(c.resources), c.pixelsPerInch) << c.resources;
}

}  // namespace
