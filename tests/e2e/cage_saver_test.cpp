// The saver natively on cage, a kiosk compositor (wlroots', without the layer shell), headless
// with two outputs side by side. cage gives every toplevel the whole layout: it configures each
// of the saver's fullscreen toplevels to both outputs' size and shows the last one over both.
// grim reads the screen back through wlroots' screencopy.

#include <fstream>
#include <sstream>

#include "tests/e2e/user_session.h"
#include "tests/support/file_bytes.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr milliseconds kStartBound = 15s;
constexpr milliseconds kCoverBound = 10s;
constexpr milliseconds kExitBound = 10s;
constexpr milliseconds kShotBound = 5s;
// wlroots' headless outputs, which cage lays out side by side.
constexpr int kOutputWidth = 1280;
constexpr int kOutputs = 2;

class CageSaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.Open("cage"));
    const fs::path& base = session_.Base();
    // cage's one client: it tells the compositor's name and stays, keeping cage up.
    std::ofstream(base / "report")
        << "#!/bin/sh\nprintf '%s\\n' \"$WAYLAND_DISPLAY\" >\"" << (base / "session.tmp").string()
        << "\" && mv \"" << (base / "session.tmp").string() << "\" \""
        << (base / "session").string() << "\"\nexec sleep 100000\n";
    fs::permissions(base / "report", fs::perms::owner_all);
    ASSERT_TRUE(session_.GiveAway());
    if (!UserSession::UserCanRun())
      GTEST_SKIP() << "the unprivileged user cannot run programs here: / is closed to them";
    Child& cage = session_.Start(
        {"env", "WLR_BACKENDS=headless", "WLR_HEADLESS_OUTPUTS=" + std::to_string(kOutputs),
         "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman", "cage", "--",
         (base / "report").string()},
        "cage", {});
    ASSERT_TRUE(session_.WaitForCompositor(cage, "cage", base / "session", kStartBound));
    std::getline(std::ifstream(base / "session"), wayland_);
    ASSERT_FALSE(wayland_.empty());
  }
  void TearDown() override { session_.Close(HasFailure()); }

  std::optional<Shot> Screen() {
    const fs::path shot = session_.InBase("screen.ppm");
    if (!session_.Run({"grim", "-t", "ppm", shot.string()}, {"WAYLAND_DISPLAY=" + wayland_},
                      kShotBound))
      return std::nullopt;
    return ParsePpm(testing_support::ReadBytes(shot));
  }

  UserSession session_;
  std::string wayland_;
};

// Each output shows the walk, none of it left black: neither output shows the part of the
// other, nor a picture stretched over both, nor nothing.
TEST_F(CageSaverTest, BothOutputsAreDrawn) {
  Child& saver = session_.Start({session_.Program().string(), "/S"}, "trelvo",
                                {"WAYLAND_DISPLAY=" + wayland_});
  std::vector<int> drawn(kOutputs);
  ASSERT_TRUE(ScreenShows(
      saver, [this] { return Screen(); },
      [&](const Shot& shot, std::string& seen) {
        if (shot.width != kOutputs * kOutputWidth) {
          seen = "a screen " + std::to_string(shot.width) + " wide";
          return false;
        }
        std::ostringstream what;
        bool all = true;
        for (int i = 0; i < kOutputs; ++i) {
          drawn[i] = 0;
          for (int y = 0; y < shot.height; ++y)
            for (int x = i * kOutputWidth; x < (i + 1) * kOutputWidth; ++x)
              drawn[i] += shot.At(x, y) != 0;
          what << "output " << i + 1 << ": " << drawn[i] << " pixels drawn; ";
          all = all && drawn[i] > 2000;
        }
        seen = what.str();
        return all;
      },
      kCoverBound));
  ASSERT_EQ(kill(saver.Pid(), SIGTERM), 0);
  EXPECT_EQ(saver.WaitForExit(kExitBound), 0);
}

}  // namespace
}  // namespace e2e
