/*
 * Turns the seat's touch and tablet events into pointer and left-button messages for the window
 * under the finger or pen. SetCapabilities and TakeTablets attach listeners with this object as
 * their data. Each handler gets it back through TouchOf, checks the tracked press or tool, and
 * sends its messages through Post. Only a touch coming down or a pen coming into range looks up a
 * window. Later events reuse the target stored then, so their coordinates stay relative to the
 * surface where the contact began. SurfaceGone has to come before a surface's address can be used
 * again.
 */
#include "platform/drivers/wayland/wayland_touch.h"

#include <algorithm>

namespace platform::wayland {

namespace {

// The cast is unchecked: every listener here must be added with a TouchInput as its data.
TouchInput& TouchOf(void* data) {
  return *static_cast<TouchInput*>(data);
}

// The events the platform has no message for.
struct Ignored {
  // libwayland aborts when an event arrives whose listener entry is null, so even events of no
  // interest need a function. One function serves several events of the same signature, as Value
  // does for pressure and distance.
  static void Frame(void*, wl_touch*) {}
  static void Shape(void*, wl_touch*, std::int32_t, wl_fixed_t, wl_fixed_t) {}
  static void Orientation(void*, wl_touch*, std::int32_t, wl_fixed_t) {}

  static void Type(void*, zwp_tablet_tool_v2*, std::uint32_t) {}
  static void Serial(void*, zwp_tablet_tool_v2*, std::uint32_t, std::uint32_t) {}
  static void Capability(void*, zwp_tablet_tool_v2*, std::uint32_t) {}
  static void Done(void*, zwp_tablet_tool_v2*) {}
  static void Value(void*, zwp_tablet_tool_v2*, std::uint32_t) {}
  static void Fixed(void*, zwp_tablet_tool_v2*, wl_fixed_t) {}
  static void Fixed2(void*, zwp_tablet_tool_v2*, wl_fixed_t, wl_fixed_t) {}
  static void Slider(void*, zwp_tablet_tool_v2*, std::int32_t) {}
  static void Wheel(void*, zwp_tablet_tool_v2*, wl_fixed_t, std::int32_t) {}
  static void Button(void*, zwp_tablet_tool_v2*, std::uint32_t, std::uint32_t, std::uint32_t) {}

  static void TabletName(void*, zwp_tablet_v2*, const char*) {}
  static void TabletId(void*, zwp_tablet_v2*, std::uint32_t, std::uint32_t) {}
  static void TabletDone(void*, zwp_tablet_v2*) {}
};

}  // namespace

// No proxy is made here: the touch screen comes with SetCapabilities, the tablets and tools with
// TakeTablets.
TouchInput::TouchInput(wl_seat* seat, Clock& clock, Input::Finder find)
    : seat_(seat), clock_(clock), find_(std::move(find)) {}

// Tools and tablets the compositor removed earlier have already left these lists, so no proxy is
// destroyed twice.
TouchInput::~TouchInput() {
  for (Tool& tool : tools_)
    zwp_tablet_tool_v2_destroy(tool.proxy);
  for (zwp_tablet_v2* tablet : tablets_)
    zwp_tablet_v2_destroy(tablet);
  if (tabletSeat_) zwp_tablet_seat_v2_destroy(tabletSeat_);
  if (touch_) Release(touch_);
}

// Let go on the compositor's side too, where the seat's version allows it.
void TouchInput::Release(wl_touch* touch) {
  // wl_touch_destroy frees only the client's proxy. The release request does not exist in older
  // versions of the interface, and sending it there would be a protocol error.
  if (wl_touch_get_version(touch) >= WL_TOUCH_RELEASE_SINCE_VERSION)
    wl_touch_release(touch);
  else
    wl_touch_destroy(touch);
}

const wl_touch_listener& TouchInput::TouchListener() {
  // Static because libwayland keeps the pointer to the listener, not a copy: it has to outlive
  // every proxy it is added to.
  static const wl_touch_listener listener{
      .down = TouchDown,
      .up = TouchUp,
      .motion = TouchMotion,
      .frame = Ignored::Frame,
      .cancel = TouchCancel,
      .shape = Ignored::Shape,
      .orientation = Ignored::Orientation,
  };
  return listener;
}

const zwp_tablet_tool_v2_listener& TouchInput::ToolListener() {
  static const zwp_tablet_tool_v2_listener listener{
      .type = Ignored::Type,
      .hardware_serial = Ignored::Serial,
      .hardware_id_wacom = Ignored::Serial,
      .capability = Ignored::Capability,
      .done = Ignored::Done,
      .removed = ToolRemoved,
      .proximity_in = ProximityIn,
      .proximity_out = ProximityOut,
      .down = ToolDown,
      .up = ToolUp,
      .motion = ToolMotion,
      .pressure = Ignored::Value,
      .distance = Ignored::Value,
      .tilt = Ignored::Fixed2,
      .rotation = Ignored::Fixed,
      .slider = Ignored::Slider,
      .wheel = Ignored::Wheel,
      .button = Ignored::Button,
      .frame = ToolFrame,
  };
  return listener;
}

void TouchInput::SetCapabilities(std::uint32_t capabilities) {
  if (!seat_) return;
  // The capabilities are a bit mask: 7 (pointer 1, keyboard 2, touch 4) has a touch screen, 3 has
  // none. Only a difference from the proxy held acts, so hearing the same mask again changes
  // nothing.
  bool touch = capabilities & WL_SEAT_CAPABILITY_TOUCH;
  if (touch && !touch_) {
    touch_ = wl_seat_get_touch(seat_);
    wl_touch_add_listener(touch_, &TouchListener(), this);
  } else if (!touch && touch_) {
    Release(touch_);
    touch_ = nullptr;
    pressing_ = false;
  }
}

void TouchInput::TakeTablets(zwp_tablet_manager_v2* manager) {
  // A second tablet seat would announce the same tools again and overwrite the pointer to the
  // first, so one is taken at most.
  if (!manager || !seat_ || tabletSeat_) return;
  tabletSeat_ = zwp_tablet_manager_v2_get_tablet_seat(manager, seat_);
  struct SeatEvents {
    // A tablet is only named by the tools' events; it is kept until it goes.
    static void TabletAdded(void* data, zwp_tablet_seat_v2*, zwp_tablet_v2* tablet) {
      static const zwp_tablet_v2_listener listener{
          .name = Ignored::TabletName,
          .id = Ignored::TabletId,
          .path = Ignored::TabletName,
          .done = Ignored::TabletDone,
          .removed = TabletRemoved,
      };
      // Added inside the announcing event, because the events describing the tablet follow it and
      // are dropped while there is no listener.
      zwp_tablet_v2_add_listener(tablet, &listener, data);
      TouchOf(data).tablets_.push_back(tablet);
    }
    static void TabletRemoved(void* data, zwp_tablet_v2* tablet) {
      std::erase(TouchOf(data).tablets_, tablet);
      zwp_tablet_v2_destroy(tablet);
    }
    static void ToolAdded(void* data, zwp_tablet_seat_v2*, zwp_tablet_tool_v2* tool) {
      zwp_tablet_tool_v2_add_listener(tool, &ToolListener(), data);
      TouchOf(data).Track(tool);
    }
    // A pad's buttons, rings and strips end nothing. It is left without a listener, which
    // leaves its events unread, rather than destroyed while the compositor is still describing
    // it (groups, rings and strips of its own come after it).
    static void PadAdded(void*, zwp_tablet_seat_v2*, zwp_tablet_pad_v2*) {}
  };
  static const zwp_tablet_seat_v2_listener listener{
      .tablet_added = SeatEvents::TabletAdded,
      .tool_added = SeatEvents::ToolAdded,
      .pad_added = SeatEvents::PadAdded,
  };
  zwp_tablet_seat_v2_add_listener(tabletSeat_, &listener, this);
}

// A tool starts out of range, with a null surface, and its motion and tip are ignored until
// ProximityIn finds it a window.
void TouchInput::Track(zwp_tablet_tool_v2* tool) {
  Tool tracked;
  tracked.proxy = tool;
  tools_.push_back(tracked);
}

// Forgets the tool without destroying its proxy, which is from then on the caller's to destroy, as
// ToolRemoved does.
void TouchInput::Untrack(const zwp_tablet_tool_v2* tool) {
  std::erase_if(tools_, [&](const Tool& known) { return known.proxy == tool; });
}

// The pointer leads into tools_, so it holds only until Track or Untrack changes the vector;
// handlers look the tool up anew for each event.
TouchInput::Tool* TouchInput::FindTool(const zwp_tablet_tool_v2* proxy) {
  auto it = std::ranges::find(tools_, proxy, &Tool::proxy);
  return it == tools_.end() ? nullptr : &*it;
}

void TouchInput::SurfaceGone(const wl_surface* surface) {
  // With pressing_ cleared, the motion and lifting of a finger still down are ignored.
  // pressSurface_ may keep the old address, as it is read only while pressing_ is set.
  if (pressing_ && pressSurface_ == surface) pressing_ = false;
  for (Tool& tool : tools_) {
    if (tool.surface != surface) continue;
    tool.surface = nullptr;
    tool.tipDown = false;
  }
}

TPoint TouchInput::ScreenPoint(const Input::Target& target, wl_fixed_t x, wl_fixed_t y) {
  // Surface units become pixels, the fraction is cut off, then the origin is added: a fixed value
  // of 2688 is 10.5 units, at scale 1.5 that is 15.75, cut to 15, and with an origin of 100 gives
  // 115. The result has to fit 16 bits.
  int sx = static_cast<int>(wl_fixed_to_double(x) * target.scale) + target.screenOrigin.x;
  int sy = static_cast<int>(wl_fixed_to_double(y) * target.scale) + target.screenOrigin.y;
  return TPoint{static_cast<std::int16_t>(sx), static_cast<std::int16_t>(sy)};
}

InputOrigin TouchInput::Origin(WindowId window, TPoint at) const {
  // The time is read from the platform's clock; the handlers leave the compositor's own event time
  // unused.
  return InputOrigin{window, static_cast<std::uint32_t>(clock_.Now() / 1000), at};
}

void TouchInput::Post(const TMsg& msg) {
  // Only the message is dropped here: the handlers update their press and tool state whether or
  // not it could be sent.
  if (events_ && msg.hwnd != 0) events_->PostMessage(msg);
}

void TouchInput::PostPointerDown(const Input::Target& target, TPoint at) {
  // The message carries both positions: screen x 115 in a window whose client area starts at 105
  // is client x 10.
  Post(PointerDownMessage(Origin(target.window, at), ClientX(target, at), ClientY(target, at)));
}

void TouchInput::PostMove(const Input::Target& target, TPoint at, std::uint16_t held) {
  Post(MouseMoveMessage(Origin(target.window, at), held, ClientX(target, at), ClientY(target, at)));
}

// The left button's flag is the only one a touch or a pen holds.
void TouchInput::PostLeft(const Input::Target& target, TPoint at, bool down) {
  // The flags tell what was held before the event: nothing as the button goes down, the left
  // button as it comes up.
  Post(MouseButtonMessage(Origin(target.window, at), MouseButton::Left, down,
                          down ? 0 : mk::LButton, ClientX(target, at), ClientY(target, at)));
}

void TouchInput::TouchDown(void* data, wl_touch*, std::uint32_t, std::uint32_t, wl_surface* surface,
                           std::int32_t id, wl_fixed_t x, wl_fixed_t y) {
  TouchInput& self = TouchOf(data);
  Input::Target target;
  if (!surface || !self.find_(surface, target)) return;
  TPoint at = ScreenPoint(target, x, y);
  self.PostPointerDown(target, at);
  // A further finger gives its PointerDown and no more. It does not take over when the first one
  // lifts, since a press starts only in a touch coming down.
  if (self.pressing_) return;
  self.pressing_ = true;
  self.pressId_ = id;
  self.pressSurface_ = surface;
  self.pressTarget_ = target;
  self.pressAt_ = at;
  // To the point first, as a mouse gets there before it clicks.
  self.PostMove(target, at, 0);
  self.PostLeft(target, at, true);
}

void TouchInput::TouchMotion(void* data, wl_touch*, std::uint32_t, std::int32_t id, wl_fixed_t x,
                             wl_fixed_t y) {
  TouchInput& self = TouchOf(data);
  if (!self.pressing_ || id != self.pressId_) return;
  // Kept because the up and cancel events carry no position: the button is released at the last
  // one stored.
  self.pressAt_ = ScreenPoint(self.pressTarget_, x, y);
  self.PostMove(self.pressTarget_, self.pressAt_, mk::LButton);
}

void TouchInput::TouchUp(void* data, wl_touch*, std::uint32_t, std::uint32_t, std::int32_t id) {
  TouchInput& self = TouchOf(data);
  if (!self.pressing_ || id != self.pressId_) return;
  self.pressing_ = false;
  self.PostLeft(self.pressTarget_, self.pressAt_, false);
}

// The compositor took the touches for itself (a gesture of its own): the button is let go
// where the finger last was, so that nothing stays pressed.
void TouchInput::TouchCancel(void* data, wl_touch*) {
  TouchInput& self = TouchOf(data);
  // A cancel names no finger, as it ends them all; only the one holding the button has anything to
  // undo.
  if (!self.pressing_) return;
  self.pressing_ = false;
  self.PostLeft(self.pressTarget_, self.pressAt_, false);
}

void TouchInput::ToolRemoved(void* data, zwp_tablet_tool_v2* proxy) {
  TouchInput& self = TouchOf(data);
  // The order matters: the button is released while the tool is still in the list, and the proxy
  // destroyed once nothing here refers to it.
  if (Tool* tool = self.FindTool(proxy)) self.ReleaseTool(*tool);
  self.Untrack(proxy);
  zwp_tablet_tool_v2_destroy(proxy);
}

// Where it is comes with the motion that follows in the same frame: the PointerDown waits for
// it, or for the frame's end.
void TouchInput::ProximityIn(void* data, zwp_tablet_tool_v2* proxy, std::uint32_t, zwp_tablet_v2*,
                             wl_surface* surface) {
  TouchInput& self = TouchOf(data);
  Tool* tool = self.FindTool(proxy);
  Input::Target target;
  if (!tool || !surface || !self.find_(surface, target)) return;
  tool->surface = surface;
  tool->target = target;
  // The surface's top-left corner stands in until a motion brings the real position.
  tool->at = target.screenOrigin;
  tool->announce = true;
  tool->tipDown = false;
}

void TouchInput::ReleaseTool(Tool& tool) {
  // Clearing tipDown makes a repeated call harmless: when a tip lifts and the pen then leaves
  // range, one button release is posted, not two.
  if (tool.surface && tool.tipDown) PostLeft(tool.target, tool.at, false);
  tool.tipDown = false;
}

void TouchInput::ProximityOut(void* data, zwp_tablet_tool_v2* proxy) {
  TouchInput& self = TouchOf(data);
  Tool* tool = self.FindTool(proxy);
  if (!tool) return;
  // Before the surface is cleared, since ReleaseTool posts nothing for a tool without one.
  self.ReleaseTool(*tool);
  tool->surface = nullptr;
  tool->announce = false;
}

void TouchInput::ToolMotion(void* data, zwp_tablet_tool_v2* proxy, wl_fixed_t x, wl_fixed_t y) {
  TouchInput& self = TouchOf(data);
  Tool* tool = self.FindTool(proxy);
  if (!tool || !tool->surface) return;
  tool->at = ScreenPoint(tool->target, x, y);
  // The first motion after coming into range posts the waiting PointerDown, then the move; later
  // ones only move.
  if (tool->announce) {
    tool->announce = false;
    self.PostPointerDown(tool->target, tool->at);
  }
  self.PostMove(tool->target, tool->at, tool->tipDown ? mk::LButton : 0);
}

void TouchInput::ToolFrame(void* data, zwp_tablet_tool_v2* proxy, std::uint32_t) {
  TouchInput& self = TouchOf(data);
  Tool* tool = self.FindTool(proxy);
  // Does something only when the frame brought neither a motion nor a tip coming down, both of
  // which clear announce.
  if (!tool || !tool->surface || !tool->announce) return;
  tool->announce = false;
  self.PostPointerDown(tool->target, tool->at);
}

void TouchInput::ToolDown(void* data, zwp_tablet_tool_v2* proxy, std::uint32_t) {
  TouchInput& self = TouchOf(data);
  Tool* tool = self.FindTool(proxy);
  if (!tool || !tool->surface || tool->tipDown) return;
  tool->tipDown = true;
  // The tip's own PointerDown covers a pending one, which the frame's end would otherwise post
  // again. After coming into range, a motion and a tip down, the messages are PointerDown, move,
  // PointerDown, button down.
  tool->announce = false;
  self.PostPointerDown(tool->target, tool->at);
  self.PostLeft(tool->target, tool->at, true);
}

void TouchInput::ToolUp(void* data, zwp_tablet_tool_v2* proxy) {
  TouchInput& self = TouchOf(data);
  Tool* tool = self.FindTool(proxy);
  // The release goes to the last motion's position, as this event has none; without a tip down
  // before it, nothing is posted.
  if (tool) self.ReleaseTool(*tool);
}

}  // namespace platform::wayland
