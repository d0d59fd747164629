// What the Wayland driver posts for a touch screen's and a pen's events, fed to its listeners
// as the compositor would send them, on stand-in surfaces and tools: no compositor on these
// machines can be given a touch or a pen.

#include <gtest/gtest.h>

#include <vector>

#include "platform/drivers/wayland/wayland_touch.h"
#include "saver/dismissal.h"

namespace platform::wayland {
namespace {

struct Recorder final : DriverEvents {
  std::vector<TMsg> posted;
  void PostMessage(const TMsg& msg) override { posted.push_back(msg); }
  void WindowActivated(WindowId, bool) override {}
  void ApplicationDeactivated(WindowId) override {}
  void WindowResized(WindowId, int, int) override {}
  void ScreenChanged() override {}
  void WindowHiddenByOther(WindowId) override {}
  void WindowDestroyedByOther(WindowId) override {}
};

// Two surfaces of one window (the saver's on two outputs: the second at scale 2, its corner at
// (1920, 0) on the screen) and one of another client's.
template <typename T>
T* StandIn(int n) {
  return reinterpret_cast<T*>(static_cast<std::uintptr_t>(0x1000 * n));
}
wl_surface* const kLeft = StandIn<wl_surface>(1);
wl_surface* const kRight = StandIn<wl_surface>(2);
wl_surface* const kOthers = StandIn<wl_surface>(3);
zwp_tablet_tool_v2* const kPen = StandIn<zwp_tablet_tool_v2>(4);
constexpr WindowId kWindow = 7;

struct Posted {
  std::uint16_t message;
  int x, y;  // client coordinates
  std::uint16_t held;
};

class WaylandTouchTest : public ::testing::Test {
 protected:
  WaylandTouchTest()
      : input_(nullptr, clock_, [](const wl_surface* surface, Input::Target& target) {
          if (surface != kLeft && surface != kRight) return false;
          target.window = kWindow;
          target.clientOrigin = TPoint{0, 0};
          target.screenOrigin = surface == kLeft ? TPoint{0, 0} : TPoint{1920, 0};
          target.scale = surface == kLeft ? 1 : 2;
          return true;
        }) {
    input_.SetEvents(&events_);
    input_.Track(kPen);
  }
  ~WaylandTouchTest() override { input_.Untrack(kPen); }  // a stand-in: nothing to destroy

  std::vector<Posted> Taken() {
    std::vector<Posted> out;
    for (const TMsg& msg : events_.posted) {
      EXPECT_EQ(msg.hwnd, kWindow);
      TPoint at = MouseClientPoint(msg);
      out.push_back({msg.message, at.x, at.y, msg.wParam});
    }
    events_.posted.clear();
    return out;
  }

  void Down(wl_surface* surface, int id, double x, double y) {
    touch_.down(&input_, nullptr, 1, 0, surface, id, wl_fixed_from_double(x),
                wl_fixed_from_double(y));
  }
  void Move(int id, double x, double y) {
    touch_.motion(&input_, nullptr, 0, id, wl_fixed_from_double(x), wl_fixed_from_double(y));
  }
  void Up(int id) { touch_.up(&input_, nullptr, 2, 0, id); }

  Clock clock_;
  Recorder events_;
  TouchInput input_;
  const wl_touch_listener& touch_ = TouchInput::TouchListener();
  const zwp_tablet_tool_v2_listener& pen_ = TouchInput::ToolListener();
};

bool operator==(const Posted& a, const Posted& b) {
  return a.message == b.message && a.x == b.x && a.y == b.y && a.held == b.held;
}
void PrintTo(const Posted& p, std::ostream* os) {
  *os << "{0x" << std::hex << p.message << std::dec << " at " << p.x << "," << p.y << " held "
      << p.held << "}";
}

using V = std::vector<Posted>;

TEST_F(WaylandTouchTest, ATapIsAPointerDownThenALeftClickWhereItTouchesOnEitherSurface) {
  Down(kLeft, 5, 100.5, 200);
  Move(5, 104, 203);
  Up(5);
  EXPECT_EQ(Taken(), (V{{wm::PointerDown, 100, 200, 0},
                        {wm::MouseMove, 100, 200, 0},
                        {wm::LButtonDown, 100, 200, mk::LButton},
                        {wm::MouseMove, 104, 203, mk::LButton},
                        {wm::LButtonUp, 104, 203, 0}}));
  // The second output's surface, at scale 2, from its corner on the screen.
  Down(kRight, 6, 10, 20);
  Up(6);
  EXPECT_EQ(Taken(), (V{{wm::PointerDown, 1940, 40, 0},
                        {wm::MouseMove, 1940, 40, 0},
                        {wm::LButtonDown, 1940, 40, mk::LButton},
                        {wm::LButtonUp, 1940, 40, 0}}));
}

TEST_F(WaylandTouchTest, OnlyTheFirstFingerClicksEveryFingerDownIsAPointerDownOthersAreNothing) {
  Down(kLeft, 1, 10, 10);
  Down(kLeft, 2, 50, 50);  // a second finger: ends a saver, clicks nothing
  Move(2, 60, 60);
  Up(2);
  Down(kOthers, 3, 1, 1);  // another client's surface
  Up(1);
  EXPECT_EQ(Taken(), (V{{wm::PointerDown, 10, 10, 0},
                        {wm::MouseMove, 10, 10, 0},
                        {wm::LButtonDown, 10, 10, mk::LButton},
                        {wm::PointerDown, 50, 50, 0},
                        {wm::LButtonUp, 10, 10, 0}}));
  // Cancelled by the compositor: the button is let go.
  Down(kLeft, 4, 30, 30);
  Taken();
  touch_.cancel(&input_, nullptr);
  Up(4);
  EXPECT_EQ(Taken(), (V{{wm::LButtonUp, 30, 30, 0}}));
}

TEST_F(WaylandTouchTest, APenComingIntoRangeIsAPointerDownItsTipALeftClick) {
  auto fixed = [](double v) { return wl_fixed_from_double(v); };
  pen_.proximity_in(&input_, kPen, 1, nullptr, kRight);
  pen_.motion(&input_, kPen, fixed(5), fixed(6));
  pen_.frame(&input_, kPen, 0);
  pen_.motion(&input_, kPen, fixed(7), fixed(6));
  pen_.frame(&input_, kPen, 0);
  pen_.down(&input_, kPen, 2);
  pen_.frame(&input_, kPen, 0);
  pen_.up(&input_, kPen);
  pen_.proximity_out(&input_, kPen);
  EXPECT_EQ(Taken(), (V{{wm::PointerDown, 1930, 12, 0},
                        {wm::MouseMove, 1930, 12, 0},
                        {wm::MouseMove, 1934, 12, 0},
                        {wm::PointerDown, 1934, 12, 0},
                        {wm::LButtonDown, 1934, 12, mk::LButton},
                        {wm::LButtonUp, 1934, 12, 0}}));
  // In range with no motion in its frame: where the surface is, which ends a saver all the same.
  pen_.proximity_in(&input_, kPen, 3, nullptr, kLeft);
  pen_.frame(&input_, kPen, 0);
  // Out of range with the tip still down lets the button go.
  pen_.down(&input_, kPen, 4);
  pen_.proximity_out(&input_, kPen);
  pen_.proximity_in(&input_, kPen, 5, nullptr, kOthers);
  pen_.motion(&input_, kPen, fixed(1), fixed(1));
  pen_.frame(&input_, kPen, 0);
  EXPECT_EQ(Taken(), (V{{wm::PointerDown, 0, 0, 0},
                        {wm::PointerDown, 0, 0, 0},
                        {wm::LButtonDown, 0, 0, mk::LButton},
                        {wm::LButtonUp, 0, 0, 0}}));
}

TEST_F(WaylandTouchTest, WhatATouchOrAPenPostsFirstEndsTheSaverWhereverThePointerWas) {
  for (bool pen : {false, true}) {
    if (pen) {
      pen_.proximity_in(&input_, kPen, 1, nullptr, kLeft);
      pen_.frame(&input_, kPen, 0);
    } else {
      Down(kLeft, 1, 100, 200);
    }
    ASSERT_FALSE(events_.posted.empty());
    // Touched where the pointer rests: no move over the distance, yet the saver ends.
    EXPECT_TRUE(Scrn::Dismisses(events_.posted.front(), TPoint{100, 200})) << pen;
    events_.posted.clear();
  }
}

TEST_F(WaylandTouchTest, ASurfaceGoingTakesItsTouchesAndPensWithIt) {
  Down(kLeft, 1, 10, 10);
  pen_.proximity_in(&input_, kPen, 1, nullptr, kLeft);
  pen_.frame(&input_, kPen, 0);
  Taken();
  input_.SurfaceGone(kLeft);
  Move(1, 20, 20);
  Up(1);
  pen_.motion(&input_, kPen, wl_fixed_from_int(3), wl_fixed_from_int(3));
  pen_.down(&input_, kPen, 2);
  EXPECT_EQ(Taken(), V{});
}

}  // namespace
}  // namespace platform::wayland
