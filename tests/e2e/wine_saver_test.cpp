// trelvo.scr's saver under Wine: what covers the screen, what it draws, and what ends it.

#include "tests/e2e/wine_fixture.h"
#include "tests/support/dismissal_moves.h"

// After GoogleTest, whose None Xlib's macro would break.
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <set>

namespace e2e {
namespace {

constexpr milliseconds kExitBound = 10s;

class WineSaverTest : public WineTest {
 protected:
  // Starts the saver with the pointer resting at the screen's centre and waits for its window
  // to cover the screen. Before it starts, the last one's windows are gone, and a Windows
  // program finds its lock gone too and reads the pointer where it rests, as the saver reads
  // them at its start: under Wine a program's lock goes a moment after its end, and a program
  // started just after another one saw the pointer reads the place that one saw last.
  Window StartSaver(const std::string& option = "/s") {
    constexpr int x = kScreenWidth / 2;
    constexpr int y = kScreenHeight / 2;
    EXPECT_TRUE(WaitUntil([&] { return ScrWindows().empty(); }, 10s)) << "a saver's window stays";
    EXPECT_TRUE(XdoTool({"mousemove", std::to_string(x), std::to_string(y)}));
    EXPECT_TRUE(ReadyToStartWithCursorAt(x, y)) << LogOf("start-wait");
    saver_ = &StartScr({option});
    return WaitForScrWindow([&](Window w) { return CoversScreen(w); }, 10s, saver_->Pid());
  }
  // Ends the saver of a case that did not end it, so that it cannot meet the next case.
  void EndSaver() {
    if (saver_ && saver_->Running()) saver_->Kill();
  }

  Shot Screen() { return ReadPixels(Root(), 0, 0, kScreenWidth, kScreenHeight); }
  static long Lit(const Shot& shot) {
    return static_cast<long>(shot.pixels.size()) - std::ranges::count(shot.pixels, 0u);
  }

  // Whether the cursor the server shows now has no visible pixel.
  bool CursorInvisible() {
    XFixesCursorImage* image = XFixesGetCursorImage(X());
    if (!image) return false;
    bool invisible = true;
    for (int i = 0; i < image->width * image->height; ++i)
      if ((image->pixels[i] >> 24) != 0) invisible = false;
    XFree(image);
    return invisible;
  }

  Child* saver_ = nullptr;
};

TEST_F(WineSaverTest, CoversTheScreenOnTopDrawsSegmentsAndHidesTheCursor) {
  int event = 0;
  int error = 0;
  ASSERT_TRUE(XFixesQueryExtension(X(), &event, &error)) << "no XFixes on the server";
  ASSERT_FALSE(CursorInvisible()) << "the server's own cursor shows before";
  for (const char* option : {"/s", "/S"}) {
    SCOPED_TRACE(option);
    Window window = StartSaver(option);
    ASSERT_NE(window, None) << "no window covering the screen";
    // Unmanaged: no window manager places or frames it, and nothing lies above it.
    EXPECT_TRUE(Attributes(window).override_redirect);
    std::vector<Window> others = Stacking();
    std::erase(others, window);
    EXPECT_TRUE(IsAbove(window, others));

    // The walk goes on: more and more lit pixels, of more than one colour, on black.
    long first = 0;
    ASSERT_TRUE(WaitUntil([&] { return (first = Lit(Screen())) > 0; })) << "nothing drawn";
    ASSERT_TRUE(WaitUntil([&] { return Lit(Screen()) > first + 200; })) << "the walk stopped";
    Shot shot = Screen();
    std::set<std::uint32_t> colours(shot.pixels.begin(), shot.pixels.end());
    EXPECT_GE(colours.size(), 3u) << "black and at least two colours of segments";
    EXPECT_GT(std::ranges::count(shot.pixels, 0u), static_cast<long>(shot.pixels.size() / 2));

    EXPECT_TRUE(WaitUntil([&] { return CursorInvisible(); })) << "the cursor shows";
    ASSERT_TRUE(XdoTool({"key", "a"}));
    EXPECT_EQ(saver_->WaitForExit(kExitBound), 0);
    EXPECT_TRUE(WaitUntil([&] { return !CursorInvisible(); })) << "the cursor stays hidden";
    EndSaver();
  }
}

TEST_F(WineSaverTest, EndsOnAMoveOverTheDismissalDistanceOrAKeyOnly) {
  using test::kJustOver;
  using test::kJustWithin;
  // From where StartSaver rests the pointer.
  auto move = [](int dx, int dy) -> std::vector<std::string> {
    return {"mousemove", std::to_string(kScreenWidth / 2 + dx),
            std::to_string(kScreenHeight / 2 + dy)};
  };
  struct Case {
    std::vector<std::string> input;
    bool ends;
  };
  const Case cases[] = {
      {move(kJustWithin, -kJustWithin), false},  // a jolt of the desk
      {move(kJustOver, 0), true},
      {move(0, -kJustOver), true},
      {{"key", "Escape"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.input[0] << " " << c.input[1]);
    ASSERT_NE(StartSaver(), None);
    // Drawing shows the saver has taken its start: from then on, input counts.
    ASSERT_TRUE(WaitUntil([&] { return Lit(Screen()) > 0; }));
    ASSERT_TRUE(XdoTool(c.input));
    if (c.ends) {
      EXPECT_EQ(saver_->WaitForExit(kExitBound), 0);
    } else {
      EXPECT_TRUE(StillDrawing());
      EXPECT_TRUE(saver_->Running()) << "ended on a jitter";
      EXPECT_TRUE(XdoTool({"key", "a"}));
      EXPECT_EQ(saver_->WaitForExit(kExitBound), 0) << "a key press ends it";
    }
    EndSaver();
  }
}

// Speed 1 draws a segment every 811 ms, speed 10 every millisecond: at the one the screen
// changes no faster than once an interval, at the other many times as fast.
TEST_F(WineSaverTest, DrawsAtTheStoredSpeed) {
  constexpr milliseconds kSpeedOneInterval = 811ms;
  for (int speed : {1, 10}) {
    SCOPED_TRACE(testing::Message() << "Speed=" << speed);
    WriteFile(SettingsPath(), "[Config]\r\nSpeed=" + std::to_string(speed) + "\r\n");
    ASSERT_NE(StartSaver(), None);
    const int changes = speed == 1 ? 3 : 10;
    std::optional<milliseconds> span = TimeForChanges(changes, 60s);
    ASSERT_TRUE(span) << "the walk does not go on";
    if (speed == 1) {
      // Three intervals, less however late the first change was seen.
      EXPECT_GE(*span, 2 * kSpeedOneInterval) << "too fast for speed 1";
    } else {
      // Speed 1 would take nine intervals.
      EXPECT_LT(*span, 9 * kSpeedOneInterval / 2) << "too slow for speed 10";
    }
    EXPECT_TRUE(XdoTool({"key", "a"}));
    EXPECT_EQ(saver_->WaitForExit(kExitBound), 0);
    EndSaver();
  }
}

// One saver a session: a second start, of either mode, ends at once and leaves the first.
TEST_F(WineSaverTest, ASecondStartEndsAtOnceWithZero) {
  Window window = StartSaver();
  ASSERT_NE(window, None);
  Child* first = saver_;
  for (const char* option : {"/s", "/c"}) {
    SCOPED_TRACE(option);
    Child& second = StartScr({option});
    EXPECT_EQ(second.WaitForExit(kExitBound), 0);
    EXPECT_TRUE(first->Running());
  }
  EXPECT_EQ(ScrWindows().size(), 1u) << "the second start showed a window";
  ASSERT_TRUE(XdoTool({"key", "a"}));
  EXPECT_EQ(first->WaitForExit(kExitBound), 0);
}

}  // namespace
}  // namespace e2e
