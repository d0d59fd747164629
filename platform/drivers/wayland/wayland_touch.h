#pragma once

#include "platform/drivers/wayland/wayland_protocols.h"

#include <cstdint>
#include <vector>

#include "platform/drivers/wayland/wayland_input.h"

namespace platform::wayland {

// The seat's touch screen and, where the compositor offers the tablet protocol, its pens, as
// the platform's queued messages. A touch coming down, a pen's tip coming down and a pen
// coming into range over a surface of ours are each a PointerDown; the first finger down and a
// pen's tip then stand for the left button, down and up where they touch, as a mouse's would.
// A pen hovering moves as a mouse does. Neither moves the pointer: Input keeps its own cursor.
class TouchInput {
 public:
  TouchInput(wl_seat* seat, Clock& clock, Input::Finder find);
  ~TouchInput();
  TouchInput(const TouchInput&) = delete;
  TouchInput& operator=(const TouchInput&) = delete;

  // The seat's capabilities, as it says them: its touch screen taken or let go.
  void SetCapabilities(std::uint32_t capabilities);
  // The seat's tablets, tools and pads as they come (nullptr: the compositor has none).
  void TakeTablets(zwp_tablet_manager_v2* manager);
  // Where messages go while the pump dispatches; nullptr drops them.
  void SetEvents(DriverEvents* events) { events_ = events; }
  // A surface of ours is going: no touch or pen is on it any more.
  void SurfaceGone(const wl_surface* surface);

  // What the compositor's events call; the data each is given is this object.
  static const wl_touch_listener& TouchListener();
  static const zwp_tablet_tool_v2_listener& ToolListener();
  // A tool the tablet seat announced, whose events now come with it; the tool is destroyed
  // with this object unless let go before (Untrack).
  void Track(zwp_tablet_tool_v2* tool);
  void Untrack(const zwp_tablet_tool_v2* tool);

 private:
  struct Tool {
    zwp_tablet_tool_v2* proxy = nullptr;
    const wl_surface* surface = nullptr;  // ours, while it is in range over it
    Input::Target target;
    TPoint at;              // screen coordinates
    bool announce = false;  // came into range, not yet posted
    bool tipDown = false;
  };

  static void TouchDown(void* data, wl_touch* touch, std::uint32_t serial, std::uint32_t time,
                        wl_surface* surface, std::int32_t id, wl_fixed_t x, wl_fixed_t y);
  static void TouchUp(void* data, wl_touch* touch, std::uint32_t serial, std::uint32_t time,
                      std::int32_t id);
  static void TouchMotion(void* data, wl_touch* touch, std::uint32_t time, std::int32_t id,
                          wl_fixed_t x, wl_fixed_t y);
  static void TouchCancel(void* data, wl_touch* touch);

  static void ToolRemoved(void* data, zwp_tablet_tool_v2* tool);
  static void ProximityIn(void* data, zwp_tablet_tool_v2* tool, std::uint32_t serial,
                          zwp_tablet_v2* tablet, wl_surface* surface);
  static void ProximityOut(void* data, zwp_tablet_tool_v2* tool);
  static void ToolDown(void* data, zwp_tablet_tool_v2* tool, std::uint32_t serial);
  static void ToolUp(void* data, zwp_tablet_tool_v2* tool);
  static void ToolMotion(void* data, zwp_tablet_tool_v2* tool, wl_fixed_t x, wl_fixed_t y);
  static void ToolFrame(void* data, zwp_tablet_tool_v2* tool, std::uint32_t time);

  static void Release(wl_touch* touch);
  Tool* FindTool(const zwp_tablet_tool_v2* proxy);
  static TPoint ScreenPoint(const Input::Target& target, wl_fixed_t x, wl_fixed_t y);
  void Post(const TMsg& msg);
  InputOrigin Origin(WindowId window, TPoint at) const;
  // In the window's client coordinates, as mouse messages carry them.
  static int ClientX(const Input::Target& target, TPoint at) {
    return at.x - target.clientOrigin.x;
  }
  static int ClientY(const Input::Target& target, TPoint at) {
    return at.y - target.clientOrigin.y;
  }
  void PostPointerDown(const Input::Target& target, TPoint at);
  void PostMove(const Input::Target& target, TPoint at, std::uint16_t held);
  void PostLeft(const Input::Target& target, TPoint at, bool down);
  void ReleaseTool(Tool& tool);

  wl_seat* seat_;
  Clock& clock_;
  Input::Finder find_;
  DriverEvents* events_ = nullptr;
  wl_touch* touch_ = nullptr;
  zwp_tablet_seat_v2* tabletSeat_ = nullptr;
  std::vector<zwp_tablet_v2*> tablets_;
  std::vector<Tool> tools_;

  // The finger that stands for the left button: the first down while no other was.
  bool pressing_ = false;
  std::int32_t pressId_ = 0;
  const wl_surface* pressSurface_ = nullptr;
  Input::Target pressTarget_;
  TPoint pressAt_;
};

}  // namespace platform::wayland
