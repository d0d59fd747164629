// trelvo.scr started as the system's chooser starts it, with a window of a host program of the
// tests' own: "/p <hwnd>" draws in a child of it, "/c:<hwnd>" opens the dialog owned by it. Wine
// shows no pixels of a child window another process owns: what is drawn there is the headless
// scenarios' part, and the host reports what it holds.

#include "tests/e2e/wine_fixture.h"

#include <algorithm>
#include <filesystem>

namespace e2e {
namespace {

constexpr milliseconds kExitBound = 10s;

class WinePreviewTest : public WineTest {};

TEST_F(WinePreviewTest, DrawsInAChildOfTheHostsSizeFollowsItAndEndsWithIt) {
  std::uint64_t host = StartHost(200, 150);
  ASSERT_NE(host, 0u) << "the host's window did not show";
  Child& saver = StartScr({"/p", std::to_string(host)});
  EXPECT_TRUE(WaitForHostLine("child 200x150")) << "no child window of the host's size";
  // A preview takes no part of the screen for itself.
  EXPECT_TRUE(ScrWindows().empty());
  TellHost("size 320 240");
  EXPECT_TRUE(WaitForHostLine("child 320x240")) << "the child kept the old size";
  EXPECT_TRUE(saver.Running());
  TellHost("destroy");
  EXPECT_EQ(saver.WaitForExit(kExitBound), 0);
  EXPECT_EQ(Host()->WaitForExit(kExitBound), 0);
}

TEST_F(WinePreviewTest, AnUnusableWindowIdIsOneLineAndItsExitCode) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  const Case cases[] = {
      {{"/p"}, 2},
      {{"/p", "0"}, 2},
      {{"/p:12x"}, 2},
      {{"/p", "4242"}, 1},  // well formed, but no window has it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.args.back());
    std::filesystem::remove(TempDir() + "/trelvo.log");
    Child& scr = StartScr(c.args);
    EXPECT_EQ(scr.WaitForExit(kExitBound), c.exitCode);
    std::string log = LogOf("trelvo");
    EXPECT_EQ(std::ranges::count(log, '\n'), 1) << log;
    EXPECT_TRUE(ScrWindows().empty());
  }
}

TEST_F(WinePreviewTest, TheDialogOpensOwnedByTheWindowTheChooserNames) {
  std::uint64_t host = StartHost(200, 150);
  ASSERT_NE(host, 0u) << "the host's window did not show";
  Child& settings = StartScr({"/c:" + std::to_string(host)});
  Window dialog =
      WaitForScrWindow([&](Window w) { return StringProperty(w, "WM_NAME") == "Trelvo Settings"; });
  ASSERT_NE(dialog, None);
  EXPECT_TRUE(WaitForHostLine("owned Trelvo Settings"));
  ASSERT_TRUE(WaitUntil([&] { return HasFocus(dialog); }));
  ASSERT_TRUE(XdoTool({"key", "Escape"}));
  EXPECT_EQ(settings.WaitForExit(kExitBound), 0);
}

}  // namespace
}  // namespace e2e
