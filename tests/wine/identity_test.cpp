// trelvo.scr --identity under Wine prints what the Linux executable prints: the same notes, read
// from the PE image's own section.

#include <string>

#include "tests/wine/wine_prefix.h"

namespace {

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

class ScrIdentity : public test::WineTest {};

TEST_F(ScrIdentity, PrintsTheNotesTheLinuxExecutablePrints) {
  const std::filesystem::path scratch = scratch_;
  // Its lock in the test's own folder.
  ASSERT_EQ(test::Spawn({"/usr/bin/env", "XDG_RUNTIME_DIR=" + scratch.string(), TRELVO_EXECUTABLE,
                         "--identity"},
                        scratch / "linux.txt", scratch / "linux.err", std::chrono::seconds(30)),
            0);
  const std::string linux = test::ReadBytes(scratch / "linux.txt");
  ASSERT_TRUE(
      linux.starts_with("Module name: TRELVO\n"
                        "Module description: SCRNSAVE Quenmar Trelvo\n"
                        "Icon: PNG, 32 x 32 pixels, "))
      << linux;

  ASSERT_EQ(Wine({TRELVO_WINDOWS_BUILD "/trelvo.scr", "--identity"}), 0) << Errors();
  // The C library writes standard output in text mode, each line ending in CR LF.
  EXPECT_EQ(WithoutCarriageReturns(Out()), linux);
}

}  // namespace
