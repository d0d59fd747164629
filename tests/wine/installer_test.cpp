// trelvo-setup.exe, silent, in a Wine prefix: the saver goes into the system folder with an entry
// in Add or Remove Programs, becomes the current screen saver only when asked, and the
// uninstaller takes away the file, the entry, and the current saver when it is ours.

#include <chrono>
#include <string>
#include <thread>

#include "tests/wine/wine_prefix.h"

namespace {

namespace fs = std::filesystem;

const std::string kDesktop = "HKCU\\Control Panel\\Desktop";
const std::string kEntry = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Trelvo";
const std::string kSaverPath = "C:\\windows\\system32\\trelvo.scr";
const std::string kOtherSaver = "C:\\windows\\system32\\other.scr";

class Installer : public test::WineTest {
 protected:
  void Install(std::vector<std::string> options) {
    options.insert(options.begin(), TRELVO_WINDOWS_BUILD "/trelvo-setup.exe");
    ASSERT_EQ(Wine(options), 0) << Errors();
  }
  void SetCurrentSaver(const std::string& path) {
    ASSERT_EQ(Wine({"reg", "add", kDesktop, "/v", "SCRNSAVE.EXE", "/d", path, "/f"}), 0)
        << Errors();
  }
  // The uninstaller as Add or Remove Programs runs it: it copies itself away and starts the
  // copy, which ends after the first has, so the test waits, with a bound, for its work.
  void Uninstall() {
    const std::optional<std::string> command = RegistryValue(kEntry, "QuietUninstallString");
    ASSERT_TRUE(command.has_value());
    ASSERT_EQ(*command, "\"C:\\Program Files\\Trelvo\\Uninstall.exe\" /S");
    ASSERT_EQ(Wine({"C:\\Program Files\\Trelvo\\Uninstall.exe", "/S"}), 0) << Errors();
    const fs::path folder = Prefix() / "drive_c/Program Files/Trelvo";
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((fs::exists(System32() / "trelvo.scr") || fs::exists(folder)) &&
           std::chrono::steady_clock::now() < bound)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(folder)) << "the uninstaller removes itself and its folder";
  }
};

TEST_F(Installer, InstallsSetsTheCurrentSaverWhenAskedAndUninstalls) {
  const std::string scr = test::ReadBytes(TRELVO_WINDOWS_BUILD "/trelvo.scr");
  ASSERT_FALSE(scr.empty());
  ASSERT_TRUE(fs::exists(TRELVO_WINDOWS_BUILD "/trelvo-setup.exe"))
      << "the Windows build makes the installer when it finds makensis (package nsis)";
  {
    SCOPED_TRACE("installed without /CURRENT: another saver stays the current one");
    SetCurrentSaver(kOtherSaver);
    Install({"/S"});
    EXPECT_EQ(test::ReadBytes(System32() / "trelvo.scr"), scr);
    EXPECT_EQ(RegistryValue(kEntry, "DisplayName"), "Quenmar Trelvo");
    EXPECT_EQ(RegistryValue(kDesktop, "SCRNSAVE.EXE"), kOtherSaver);
  }
  {
    SCOPED_TRACE("uninstalled: the other saver, not ours, stays the current one");
    Uninstall();
    EXPECT_FALSE(fs::exists(System32() / "trelvo.scr"));
    EXPECT_FALSE(RegistryKeyExists(kEntry));
    EXPECT_EQ(RegistryValue(kDesktop, "SCRNSAVE.EXE"), kOtherSaver);
  }
  {
    SCOPED_TRACE("installed with /CURRENT");
    Install({"/S", "/CURRENT"});
    EXPECT_TRUE(fs::exists(System32() / "trelvo.scr"));
    EXPECT_EQ(RegistryValue(kDesktop, "SCRNSAVE.EXE"), kSaverPath);
    EXPECT_EQ(RegistryValue(kDesktop, "ScreenSaveActive"), "1");
  }
  {
    SCOPED_TRACE("uninstalled: no current saver is left naming a file that is gone");
    Uninstall();
    EXPECT_FALSE(fs::exists(System32() / "trelvo.scr"));
    EXPECT_FALSE(RegistryKeyExists(kEntry));
    EXPECT_EQ(RegistryValue(kDesktop, "SCRNSAVE.EXE"), std::nullopt);
  }
}

}  // namespace
