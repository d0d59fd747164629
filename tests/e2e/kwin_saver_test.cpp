// The saver as a native client of KWin's virtual backend at a fractional scale of 1.5: KWin
// tells each surface the scale it prefers (wp_fractional_scale_v1), which sway 1.7 does not.
// The virtual backend has no input devices and reads back no pixels, so what the compositor
// is sent is what is checked: the client's own protocol log.

#include <signal.h>

#include <filesystem>
#include <regex>

#include "tests/e2e/user_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr milliseconds kStartBound = 20s;
constexpr milliseconds kExitBound = 10s;
constexpr char kSocket[] = "kwin-test";

class KwinSaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.Open("kwin"));
    // A copy: Debian gives kwin_wayland a file capability, which a container without it in its
    // bounding set refuses to run. KWin picks its own Qt platform by the program's name.
    fs::copy_file("/usr/bin/kwin_wayland", session_.InBase("kwin_wayland"));
#ifdef TRELVO_FAKE_TOUCH
    // The tests' touch screen, copied too: the unprivileged user may not enter the build.
    fs::copy_file(TRELVO_FAKE_TOUCH, session_.InBase("fake_touch"));
#endif
    ASSERT_TRUE(session_.GiveAway());
    if (!UserSession::UserCanRun())
      GTEST_SKIP() << "the unprivileged user cannot run programs here: / is closed to them";
    // Two outputs of 1024 x 768 units at 1.5: 1536 x 1152 pixels each.
    // Its fake input open to any client: the tests' touch screen comes through it.
    kwin_ = &session_.Start(
        {session_.InBase("kwin_wayland").string(), "--virtual", "--width", "1024", "--height",
         "768", "--scale", "1.5", "--output-count", "2", "--socket", kSocket, "--no-lockscreen",
         "--no-global-shortcuts", "--no-kactivities"},
        "kwin", {std::string("WAYLAND_DISPLAY=") + kSocket, "KWIN_WAYLAND_NO_PERMISSION_CHECKS=1"});
    ASSERT_TRUE(
        session_.WaitForCompositor(*kwin_, "KWin", session_.Runtime() / kSocket, kStartBound));
  }

  void TearDown() override {
    session_.Close(HasFailure());
  }

  Child* Start(const std::vector<std::string>& argv, const std::string& log) {
    return &session_.Start(argv, log, {std::string("WAYLAND_DISPLAY=") + kSocket});
  }

  // The saver, its protocol written to its log.
  Child* StartSaver(const std::string& log = "trelvo") {
    return Start({"env", "WAYLAND_DEBUG=1", session_.Program().string(), "/S"}, log);
  }
  std::string Protocol(const std::string& log = "trelvo") const {
    return session_.LogOf(log);
  }
  static std::size_t Count(const std::string& text, const std::regex& pattern) {
    return static_cast<std::size_t>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), {}));
  }

  UserSession session_;
  Child* kwin_ = nullptr;
};

// Each output gets a layer surface whose buffers are the output's own 1536 x 1152 pixels, shown
// as its 1024 x 768 units; the preferred scale KWin tells once the surface shows agrees, so no
// buffer of another size is ever made.
TEST_F(KwinSaverTest, CoversBothOutputsInTheirOwnPixels) {
  Child* saver = StartSaver();
  const std::regex surfaces(R"(-> zwlr_layer_shell_v1@\d+\.get_layer_surface\()");
  const std::regex told(R"(wp_fractional_scale_v1@\d+\.preferred_scale\(180\))");
  const std::regex commits(R"(-> wl_surface@\d+\.commit\(\))");
  std::string protocol;
  ASSERT_TRUE(WaitUntil(
      [&] {
        protocol = Protocol();
        return !saver->Running() || (Count(protocol, told) >= 2 && Count(protocol, commits) > 20);
      },
      kStartBound))
      << "KWin never told both surfaces a scale of 1.5";
  ASSERT_TRUE(saver->Running()) << "it ended: " << saver->WaitForExit(0ms).value_or(-1);
  EXPECT_EQ(Count(protocol, surfaces), 2u);
  const std::regex buffers(R"(create_buffer\(new id wl_buffer@\d+, 0, (\d+), (\d+), )");
  std::size_t own =
      Count(protocol, std::regex(R"(create_buffer\(new id wl_buffer@\d+, 0, 1536, 1152, )"));
  EXPECT_GE(own, 2u);
  EXPECT_EQ(own, Count(protocol, buffers)) << "a buffer of another size was made";
  EXPECT_GE(Count(protocol, std::regex(R"(set_destination\(1024, 768\))")), 2u);
  EXPECT_EQ(protocol.find("set_buffer_scale("), std::string::npos) << "a whole scale was used";
  // And the walk goes on: commits keep coming.
  std::size_t before = Count(protocol, commits);
  EXPECT_TRUE(WaitUntil([&] { return Count(Protocol(), commits) > before + 10; }, 5s));
}

// KWin turns no touch into pointer events for a client without wl_touch: the saver takes the
// seat's touch screen as it comes, and a touch on either output ends it, wherever the pointer
// is (the virtual backend has none that moves).
TEST_F(KwinSaverTest, ATouchOnEitherOutputEndsIt) {
#ifndef TRELVO_FAKE_TOUCH
  GTEST_SKIP() << "built without Plasma's fake input protocol (plasma-wayland-protocols)";
#else
  // Layout points, one on each 1024 x 768 output.
  for (const char* x : {"200", "1500"}) {
    SCOPED_TRACE(x);
    const std::string log = std::string("trelvo_touch_") + x;
    const std::string touchLog = std::string("touch_") + x;
    Child* touch = Start({session_.InBase("fake_touch").string(), x, "300"}, touchLog);
    ASSERT_TRUE(WaitUntil(
        [&] {
          return !touch->Running() || session_.LogOf(touchLog).find("ready") != std::string::npos;
        },
        kStartBound))
        << session_.LogOf(touchLog);
    ASSERT_TRUE(touch->Running());
    Child* saver = StartSaver(log);
    // Shown on both outputs, with the touch screen taken.
    const std::regex commits(R"(-> wl_surface@\d+\.commit\(\))");
    ASSERT_TRUE(WaitUntil(
        [&] {
          const std::string protocol = Protocol(log);
          return !saver->Running() || (protocol.find("get_touch(") != std::string::npos &&
                                       Count(protocol, commits) > 10);
        },
        kStartBound));
    ASSERT_TRUE(saver->Running()) << "it ended before the touch";
    ASSERT_EQ(kill(touch->Pid(), SIGUSR1), 0);
    EXPECT_EQ(saver->WaitForExit(kExitBound), 0);
    EXPECT_NE(Protocol(log).find("wl_touch@"), std::string::npos);
    EXPECT_TRUE(std::regex_search(Protocol(log), std::regex(R"(wl_touch@\d+\.down\()")))
        << "ended, but not by the touch";
    EXPECT_EQ(touch->WaitForExit(kExitBound), 0);
  }
#endif
}

TEST_F(KwinSaverTest, EndsWithZeroOnAStopOrTheCompositorsEnd) {
  for (bool compositor : {false, true}) {
    SCOPED_TRACE(compositor ? "KWin's end" : "SIGTERM");
    const std::string log = compositor ? "trelvo_kwin_end" : "trelvo_stopped";
    Child* saver = StartSaver(log);
    ASSERT_TRUE(WaitUntil([&] { return Protocol(log).find("commit()") != std::string::npos; },
                          kStartBound));
    ASSERT_EQ(kill(compositor ? kwin_->Pid() : saver->Pid(), SIGTERM), 0);
    EXPECT_EQ(saver->WaitForExit(kExitBound), 0);
  }
}

}  // namespace
}  // namespace e2e
