#include "platform/drivers/wayland/wayland_input.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "platform/drivers/keysyms/keysym_keys.h"

namespace platform::wayland {

namespace {

// xkbcommon's key codes are the kernel's plus 8, as X's are.
constexpr std::uint32_t kXkbOffset = 8;

// The buttons that have messages; the wheel and the side buttons have none.
std::optional<MouseButton> ButtonOf(std::uint32_t button) {
  switch (button) {
    case BTN_LEFT:
      return MouseButton::Left;
    case BTN_MIDDLE:
      return MouseButton::Middle;
    case BTN_RIGHT:
      return MouseButton::Right;
    default:
      return std::nullopt;
  }
}

// The data pointer must be the Input itself, as SetCapabilities passes it when adding the
// listeners.
Input& InputOf(void* data) {
  return *static_cast<Input*>(data);
}

// The events the platform has no message for.
struct Ignored {
  // libwayland aborts when an event arrives for a listener slot that is null, so even unused
  // events need a function.
  static void Axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
  static void Frame(void*, wl_pointer*) {}
  static void AxisSource(void*, wl_pointer*, std::uint32_t) {}
  static void AxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
  static void AxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
  static void AxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
};

}  // namespace

Input::Input(wl_seat* seat, Clock& clock, Finder find)
    : seat_(seat), clock_(clock), find_(std::move(find)) {
  // Without a context Keymap refuses every keymap, state_ stays null and Key drops all keys, while
  // the pointer still works.
  xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
}

// The proxies go first because their listeners point at this object. The seat is only borrowed and
// is not released here.
Input::~Input() {
  if (pointer_) wl_pointer_destroy(pointer_);
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (state_) xkb_state_unref(state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  if (xkb_) xkb_context_unref(xkb_);
}

void Input::SetCapabilities(std::uint32_t capabilities, bool meanwhile) {
  if (!seat_) return;
  bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
  bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
  if (pointer && !pointer_) {
    pointer_ = wl_seat_get_pointer(seat_);
    static const wl_pointer_listener listener{
        .enter = PointerEnter,
        .leave = PointerLeave,
        .motion = PointerMotion,
        .button = PointerButton,
        .axis = Ignored::Axis,
        .frame = Ignored::Frame,
        .axis_source = Ignored::AxisSource,
        .axis_stop = Ignored::AxisStop,
        .axis_discrete = Ignored::AxisDiscrete,
        .axis_value120 = Ignored::AxisValue120,
    };
    wl_pointer_add_listener(pointer_, &listener, this);
  } else if (!pointer && pointer_) {
    wl_pointer_destroy(pointer_);
    pointer_ = nullptr;
    pointerSurface_ = nullptr;
  }
  if (keyboard && !keyboard_) {
    keyboard_ = wl_seat_get_keyboard(seat_);
    static const wl_keyboard_listener listener{
        .keymap = Keymap,
        .enter = KeyboardEnter,
        .leave = KeyboardLeave,
        .key = Key,
        .modifiers = Modifiers,
        .repeat_info = RepeatInfo,
    };
    wl_keyboard_add_listener(keyboard_, &listener, this);
    keyboardNew_ = meanwhile;
  } else if (!keyboard && keyboard_) {
    wl_keyboard_destroy(keyboard_);
    keyboard_ = nullptr;
    keyboardSurface_ = nullptr;
  }
}

InputOrigin Input::Origin(WindowId window) const {
  return InputOrigin{window, static_cast<std::uint32_t>(clock_.Now() / 1000), cursor_};
}

void Input::Post(const TMsg& msg) {
  if (events_ && msg.hwnd != 0) events_->PostMessage(msg);
}

void Input::PointerAt(wl_fixed_t x, wl_fixed_t y) {
  double scale = pointerTarget_.scale;
  // The fraction is cut off before the corner is added: x = 10.5 at scale 1.5 is 15.75, so 15, and
  // with the surface's corner at 1920 the cursor is at 1935.
  int sx = static_cast<int>(wl_fixed_to_double(x) * scale) + pointerTarget_.screenOrigin.x;
  int sy = static_cast<int>(wl_fixed_to_double(y) * scale) + pointerTarget_.screenOrigin.y;
  cursor_ = TPoint{static_cast<std::int16_t>(sx), static_cast<std::int16_t>(sy)};
}

void Input::PointerEnter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface,
                         wl_fixed_t x, wl_fixed_t y) {
  Input& self = InputOf(data);
  Target target;
  if (!surface || !self.find_(surface, target)) return;
  self.pointerSurface_ = surface;
  self.pointerTarget_ = target;
  self.enterSerial_ = serial;
  if (target.caption) {
    self.captionX_ = wl_fixed_to_double(x);
    self.captionY_ = wl_fixed_to_double(y);
    return;
  }
  // Where it seems to be, for a click that comes before any motion; not yet where it is.
  self.PointerAt(x, y);
  self.cursorKnown_ = self.crossing_ && target.placed;
  self.crossing_ = false;
  if (!self.cursorVisible_) self.HideCursor();
  if (self.cursorKnown_) self.PostMove();
}

void Input::PostMove() {
  const TPoint& client = pointerTarget_.clientOrigin;
  Post(MouseMoveMessage(Origin(pointerTarget_.window), MouseFlags(), cursor_.x - client.x,
                        cursor_.y - client.y));
}

void Input::PointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
  Input& self = InputOf(data);
  if (surface != self.pointerSurface_) return;
  self.pointerSurface_ = nullptr;
  self.crossing_ = self.cursorKnown_;
  if (self.pointerTarget_.caption && self.onCaption)
    self.onCaption(self.pointerTarget_.window, -1, -1, false, 0);
}

void Input::PointerMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
  Input& self = InputOf(data);
  if (!self.pointerSurface_) return;
  if (self.pointerTarget_.caption) {
    self.captionX_ = wl_fixed_to_double(x);
    self.captionY_ = wl_fixed_to_double(y);
    return;
  }
  self.PointerAt(x, y);
  self.cursorKnown_ = self.pointerTarget_.placed;
  self.PostMove();
}

void Input::PointerButton(void* data, wl_pointer*, std::uint32_t serial, std::uint32_t,
                          std::uint32_t button, std::uint32_t state) {
  Input& self = InputOf(data);
  bool press = state == WL_POINTER_BUTTON_STATE_PRESSED;
  std::optional<MouseButton> which = ButtonOf(button);
  if (!which) return;
  std::uint16_t flag = ButtonFlag(*which);
  self.buttons_ = static_cast<std::uint16_t>(press ? self.buttons_ | flag : self.buttons_ & ~flag);
  if (!self.pointerSurface_) return;
  if (self.pointerTarget_.caption) {
    if (*which == MouseButton::Left && self.onCaption)
      self.onCaption(self.pointerTarget_.window, self.captionX_, self.captionY_, press, serial);
    return;
  }
  const TPoint& client = self.pointerTarget_.clientOrigin;
  self.Post(MouseButtonMessage(self.Origin(self.pointerTarget_.window), *which, press,
                               self.MouseFlags(), self.cursor_.x - client.x,
                               self.cursor_.y - client.y));
}

void Input::SetCursorVisible(bool visible) {
  cursorVisible_ = visible;
  // Showing it again is the compositor's when the pointer next enters: we draw no cursor.
  if (!visible && pointerSurface_) HideCursor();
}

void Input::HideCursor() {
  // A null surface hides the cursor; the compositor ignores the request unless the serial is that
  // of the latest enter.
  if (pointer_) wl_pointer_set_cursor(pointer_, enterSerial_, nullptr, 0, 0);
}

bool Input::ModifierActive(const char* name) const {
  // The call gives -1 for a modifier the keymap lacks, which counts as not held.
  return state_ && xkb_state_mod_name_is_active(state_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
}

std::uint16_t Input::MouseFlags() const {
  std::uint16_t flags = buttons_;
  if (ModifierActive(XKB_MOD_NAME_SHIFT)) flags |= mk::Shift;
  if (ModifierActive(XKB_MOD_NAME_CTRL)) flags |= mk::Control;
  return flags;
}

void Input::Keymap(void* data, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size) {
  Input& self = InputOf(data);
  // The descriptor is ours once received, so each path closes it.
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || !self.xkb_) {
    close(fd);
    return;
  }
  // The mapping must be private, as newer versions of the protocol demand, and it outlives the
  // closed descriptor.
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (text == MAP_FAILED) return;
  xkb_keymap* keymap =
      xkb_keymap_new_from_string(self.xkb_, static_cast<const char*>(text),
                                 XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  // A keymap that does not compile leaves the previous one in use.
  if (!keymap) return;
  if (self.state_) xkb_state_unref(self.state_);
  if (self.keymap_) xkb_keymap_unref(self.keymap_);
  self.keymap_ = keymap;
  // The new state starts with no modifiers held; the next modifiers event fills them in.
  self.state_ = xkb_state_new(keymap);
}

// A keyboard that came while we run may have its first key pressed before our keyboard for it
// is there: the compositor then enters with that key held, and only its release follows. Held
// in the first enter of a keyboard that came since we started, a key was pressed while we were
// up, so it counts as pressed now. Keys held as a keyboard that was there before us first
// enters (the key that started us, still down), as the keyboard comes from another client, or
// from another of our surfaces (whose press we had), are no presses.
void Input::KeyboardEnter(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                          wl_surface* surface, wl_array* keys) {
  Input& self = InputOf(data);
  Target target;
  if (!surface || !self.find_(surface, target)) return;
  self.keyboardSurface_ = surface;
  self.keyboardTarget_ = target;
  self.left_ = 0;
  self.Refocus();
  bool pressedMeanwhile = self.keyboardNew_;
  self.keyboardNew_ = false;
  if (!pressedMeanwhile || !keys) return;
  auto* held = static_cast<const std::uint32_t*>(keys->data);
  std::size_t count = keys->size / sizeof(std::uint32_t);
  for (std::size_t i = 0; i < count; ++i)
    Key(data, keyboard, serial, 0, held[i], WL_KEYBOARD_KEY_STATE_PRESSED);
}

void Input::Refocus() {
  if (!keyboardSurface_ || !events_) return;
  WindowId window = keysFor ? keysFor(keyboardTarget_.window) : keyboardTarget_.window;
  if (window == focused_) return;
  // Keys held now were pressed in the other window, as when the keyboard leaves.
  keys_.ForgetHeld();
  repeatAt_ = kForever;
  if (focused_ != 0) events_->WindowActivated(focused_, false);
  focused_ = window;
  events_->WindowActivated(window, true);
}

void Input::KeyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
  Input& self = InputOf(data);
  if (!surface || surface != self.keyboardSurface_) return;
  WindowId window = self.focused_;
  self.keyboardSurface_ = nullptr;
  self.focused_ = 0;
  self.keys_.ForgetHeld();  // released while we were not looking
  self.repeatAt_ = kForever;
  self.left_ = window;
  if (self.events_ && window != 0) self.events_->WindowActivated(window, false);
}

WindowId Input::TakeDeactivated() {
  // A keyboard that went away (a virtual one ending) gave the focus to nobody.
  WindowId window = keyboardSurface_ || !keyboard_ ? 0 : left_;
  left_ = 0;
  return window;
}

// Compares addresses only. It leaves left_ alone, so hiding our own window is not reported as
// losing the keyboard to another client.
void Input::SurfaceGone(const wl_surface* surface) {
  if (surface == pointerSurface_) pointerSurface_ = nullptr;
  if (surface != keyboardSurface_) return;
  keyboardSurface_ = nullptr;
  // Its own focus goes unremarked; a window over it that had its keys stays the active one,
  // since the keyboard is coming to it as a toplevel of its own.
  if (focused_ == keyboardTarget_.window) focused_ = 0;
}

void Input::Key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
                std::uint32_t state) {
  Input& self = InputOf(data);
  if (!self.keyboardSurface_ || !self.state_) return;
  xkb_keycode_t code = key + kXkbOffset;
  // The key's identity comes from its unshifted symbol; on the numeric pad the symbol in effect
  // decides, so Num Lock turns the arrows into digits.
  xkb_keysym_t typed = xkb_state_key_get_one_sym(self.state_, code);
  const xkb_keysym_t* levelZero = nullptr;
  xkb_layout_index_t layout = xkb_state_key_get_layout(self.state_, code);
  int count = xkb_keymap_key_get_syms_by_level(self.keymap_, code, layout, 0, &levelZero);
  xkb_keysym_t base = count > 0 ? levelZero[0] : typed;
  bool press = state == WL_KEYBOARD_KEY_STATE_PRESSED;
  KeyInput input;
  input.virtualKey = keysyms::VirtualKey(keysyms::IsKeypadDigit(typed) ? typed : base);
  input.scanCode = static_cast<std::uint8_t>(key & 0xFF);
  input.down = press;
  input.altHeld = self.ModifierActive(XKB_MOD_NAME_ALT);
  WindowId window = self.focused_;
  if (press) {
    // What it types with the modifiers held now, in Latin-1; the rest types nothing.
    std::uint32_t utf32 = xkb_state_key_get_utf32(self.state_, code);
    char latin1 = static_cast<char>(utf32 < 0x100 ? utf32 : 0);
    self.typed_[input.scanCode] = keysyms::TypedChar(typed, &latin1, latin1 ? 1 : 0);
    self.Post(self.keys_.Make(self.Origin(window), input));
    if (self.repeatRate_ > 0 && xkb_keymap_key_repeats(self.keymap_, code)) {
      self.repeatKey_ = key;
      self.repeatAt_ = self.clock_.Now() + Micros{self.repeatDelay_} * 1000;
      self.repeatWindow_ = window;
      self.repeatInput_ = input;
    } else {
      self.repeatAt_ = kForever;  // another key ends the repeat of the one before
    }
  } else {
    if (key == self.repeatKey_) self.repeatAt_ = kForever;
    self.Post(self.keys_.Make(self.Origin(window), input));
  }
}

void Input::Modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                      std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
  Input& self = InputOf(data);
  // The compositor sends one effective layout, which goes in as the locked one; the depressed and
  // latched layouts stay 0.
  if (self.state_) xkb_state_update_mask(self.state_, depressed, latched, locked, 0, 0, group);
}

void Input::RepeatInfo(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
  Input& self = InputOf(data);
  self.repeatRate_ = std::max(rate, 0);
  self.repeatDelay_ = std::max(delay, 0);
  // Rate 0 turns repeating off, including a repeat already under way.
  if (self.repeatRate_ == 0) self.repeatAt_ = kForever;
}

void Input::Repeat(Micros now) {
  if (repeatAt_ == kForever || now < repeatAt_ || repeatRate_ <= 0) return;
  Micros interval = 1000000 / repeatRate_;
  // The key is still down, so this press is a repeat.
  Post(keys_.Make(Origin(repeatWindow_), repeatInput_));
  // One repeat a wake at most: a loop held up does not get a burst of keys afterwards.
  repeatAt_ = std::max(repeatAt_ + interval, now + 1);
}

std::uint8_t Input::TypedBy(const TMsg& keyDown) const {
  // The mask keeps the index within the 256 entries. Repeats carry the same scan code, so they
  // type what the press typed; a key not pressed yet gives 0.
  return typed_[(keyDown.lParam >> 16) & 0xFF];
}

}  // namespace platform::wayland
