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
  // to cover the screen.
  Window StartSaver(const std::string& option = "/s") {
    EXPECT_TRUE(XdoTool(
        {"mousemove", std::to_string(kScreenWidth / 2), std::to_string(kScreenHeight / 2)}));
    saver_ = &StartScr({option});
    return WaitForScrWindow([&](Window w) { return CoversScreen(w); });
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
      continue;
    }
    ASSERT_TRUE(StillDrawing());
    EXPECT_TRUE(saver_->Running()) << "ended on a jitter";
    ASSERT_TRUE(XdoTool({"key", "a"}));
    EXPECT_EQ(saver_->WaitForExit(kExitBound), 0) << "a key press ends it";
  }
}

// Speed 1 draws a segment every 811 ms, speed 10 every millisecond: over a fixed second of
// watching, the screen changes at most twice at the one and at nearly every look at the other.
TEST_F(WineSaverTest, DrawsAtTheStoredSpeed) {
  struct Case {
    int speed;
    int fewestChanges;
    int mostChanges;
  };
  const Case cases[] = {{1, 0, 2}, {10, 10, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Speed=" << c.speed);
    WriteFile(SettingsPath(), "[Config]\r\nSpeed=" + std::to_string(c.speed) + "\r\n");
    ASSERT_NE(StartSaver(), None);
    int changes = 0;
    Shot last = Screen();
    const auto end = std::chrono::steady_clock::now() + 1s;
    while (std::chrono::steady_clock::now() < end) {
      Shot now = Screen();
      if (now.pixels != last.pixels) ++changes;
      last = std::move(now);
    }
    EXPECT_GE(changes, c.fewestChanges);
    EXPECT_LE(changes, c.mostChanges);
    ASSERT_TRUE(XdoTool({"key", "a"}));
    EXPECT_EQ(saver_->WaitForExit(kExitBound), 0);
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
