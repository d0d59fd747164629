// trelvo-setup.exe, silent, in a Wine prefix: the saver, a release build, goes into the system
// folder with an entry in Add or Remove Programs, becomes the current screen saver only when
// asked, and the uninstaller takes away the file, the entry, and the current saver when it is
// ours, putting back the saver and the setting that turns a saver on as the install found them.

#include <chrono>
#include <fstream>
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
        << Out() << Errors();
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

TEST_F(Installer, InstallsAndUninstallsLeavingAnotherCurrentSaverAlone) {
  // The trelvo.scr the installer carries, copied beside it: a release build, without the
  // debugging information (or the symbols) of the test build's own.
  const std::string scr = test::ReadBytes(TRELVO_WINDOWS_BUILD "/installer/trelvo.scr");
  ASSERT_FALSE(scr.empty());
  EXPECT_EQ(scr.find(".debug_info"), std::string::npos) << "debugging information in the installer";
  ASSERT_TRUE(fs::exists(TRELVO_WINDOWS_BUILD "/trelvo-setup.exe"))
      << "the Windows build makes the installer when it finds makensis (package nsis)";
  {
    SCOPED_TRACE("installed without /CURRENT: another saver stays the current one");
    SetCurrentSaver(kOtherSaver);
    Install({"/S"});
    EXPECT_EQ(test::ReadBytes(System32() / "trelvo.scr"), scr);
    EXPECT_EQ(RegistryValue(kEntry, "DisplayName"), "Quenmar Trelvo");
    EXPECT_EQ(RegistryValue(kEntry, "Publisher"), "The Trelvo developers");
    EXPECT_EQ(RegistryValue(kDesktop, "SCRNSAVE.EXE"), kOtherSaver);
  }
  {
    SCOPED_TRACE("uninstalled: the other saver, not ours, stays the current one");
    Uninstall();
    EXPECT_FALSE(fs::exists(System32() / "trelvo.scr"));
    EXPECT_FALSE(RegistryKeyExists(kEntry));
    EXPECT_EQ(RegistryValue(kDesktop, "SCRNSAVE.EXE"), kOtherSaver);
  }
}

// /CURRENT makes it the desktop user's current saver, turned on; the uninstaller takes it away
// again and puts back the saver and whether a saver was on as the install found them, unless the
// user has picked another saver since, which then stays as the user left it. When the saver
// found current is gone by then, none is current and none is on.
TEST_F(Installer, CurrentSaverIsTheDesktopUsersAndUninstallingPutsBackWhatItFound) {
  const struct {
    const char* name;
    std::optional<std::string> saverBefore;
    std::optional<std::string> activeBefore;
    bool saverGoneSince;
    bool otherPickedSince;
  } cases[] = {
      {"a saver was off", std::nullopt, "0", false, false},
      {"a saver was on", std::nullopt, "1", false, false},
      {"nothing was said", std::nullopt, std::nullopt, false, false},
      {"another saver was current", kOtherSaver, "1", false, false},
      {"another saver was current, and is gone since", kOtherSaver, "1", true, false},
      {"another saver picked since", std::nullopt, "0", false, true},
  };
  const fs::path otherFile = System32() / "other.scr";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.saverBefore) {
      std::ofstream(otherFile) << "another saver";
      SetCurrentSaver(*c.saverBefore);
    } else {
      Wine({"reg", "delete", kDesktop, "/v", "SCRNSAVE.EXE", "/f"});
    }
    if (c.activeBefore)
      ASSERT_EQ(
          Wine({"reg", "add", kDesktop, "/v", "ScreenSaveActive", "/d", *c.activeBefore, "/f"}), 0);
    else
      Wine({"reg", "delete", kDesktop, "/v", "ScreenSaveActive", "/f"});

    Install({"/S", "/CURRENT"});
    EXPECT_TRUE(fs::exists(System32() / "trelvo.scr"));
    EXPECT_EQ(RegistryValue(kDesktop, "SCRNSAVE.EXE"), kSaverPath);
    EXPECT_EQ(RegistryValue(kDesktop, "ScreenSaveActive"), "1");
    // Written in the hive of the user the desktop's session belongs to, named by their SID
    // (Wine's HKCU is that hive too; on Windows an administrator who elevated the installer has
    // another).
    const std::optional<std::string> user = RegistryValue(kEntry, "CurrentForUser");
    if (!user) {
      Wine({"reg", "query", kEntry});
      FAIL() << "no CurrentForUser; the key holds:\n" << Out() << Errors();
    }
    EXPECT_TRUE(user->starts_with("S-1-5-21-")) << *user;
    EXPECT_EQ(RegistryValue("HKU\\" + *user + "\\Control Panel\\Desktop", "SCRNSAVE.EXE"),
              kSaverPath);

    if (c.otherPickedSince) {
      SetCurrentSaver(kOtherSaver);
      Uninstall();
      EXPECT_EQ(RegistryValue(kDesktop, "SCRNSAVE.EXE"), kOtherSaver);
      EXPECT_EQ(RegistryValue(kDesktop, "ScreenSaveActive"), "1");
      continue;
    }
    if (c.saverGoneSince) fs::remove(otherFile);
    Uninstall();
    EXPECT_FALSE(fs::exists(System32() / "trelvo.scr"));
    EXPECT_FALSE(RegistryKeyExists(kEntry));
    if (c.saverBefore && !c.saverGoneSince) {
      EXPECT_EQ(RegistryValue(kDesktop, "SCRNSAVE.EXE"), c.saverBefore);
      EXPECT_EQ(RegistryValue(kDesktop, "ScreenSaveActive"), c.activeBefore);
    } else {
      EXPECT_EQ(RegistryValue(kDesktop, "SCRNSAVE.EXE"), std::nullopt)
          << "no current saver is left naming a file that is gone";
      EXPECT_EQ(RegistryValue(kDesktop, "ScreenSaveActive"),
                c.saverGoneSince ? std::optional<std::string>("0") : c.activeBefore)
          << "no saver is left on with none chosen";
    }
    fs::remove(otherFile);
  }
}

}  // namespace
