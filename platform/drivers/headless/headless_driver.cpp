#include "platform/drivers/headless/headless_driver.h"

#include <algorithm>

#include "platform/drivers/headless/headless_text.h"

namespace platform {

HeadlessDriver::HeadlessDriver(int screenWidth, int screenHeight)
    : text_(MakeHeadlessText(kFontFile)) {
  SetScreenSize(screenWidth, screenHeight);
}

bool HeadlessDriver::SetFontFile(std::string path) {
  return PinHeadlessFontFile(*text_, std::move(path));
}

void HeadlessDriver::SetScreenSize(int width, int height) {
  screen_ = TRect{0, 0, width, height};
}

std::uint32_t HeadlessDriver::TimeOfDayMs() {
  constexpr std::uint64_t kDayMs = 24ull * 3600 * 1000;
  return static_cast<std::uint32_t>((timeOfDayAtStart_ + static_cast<std::uint64_t>(now_ / 1000)) %
                                    kDayMs);
}

void HeadlessDriver::Script(Micros time, Input run) {
  auto at = std::ranges::upper_bound(script_, time, {}, &Step::time);
  script_.insert(at, Step{time, std::move(run)});
}

void HeadlessDriver::At(Micros time, std::function<void()> action) {
  Script(time, [action = std::move(action)](DriverEvents&) { action(); });
}

void HeadlessDriver::MoveMouse(Micros time, int screenX, int screenY) {
  Script(time, [this, screenX, screenY](DriverEvents& events) {
    cursor_ = TPoint{static_cast<std::int16_t>(screenX), static_cast<std::int16_t>(screenY)};
    PostMouse(events);
  });
}

void HeadlessDriver::Click(Micros time, int screenX, int screenY, MouseButton button) {
  MoveMouse(time, screenX, screenY);
  Script(time, [this, button](DriverEvents& events) { PostButton(events, button, true); });
  Script(time, [this, button](DriverEvents& events) { PostButton(events, button, false); });
}

namespace {
// The mk:: flag a modifier key shows on mouse messages while held; 0 for other keys.
std::uint16_t ModifierFlag(std::uint16_t virtualKey) {
  return virtualKey == vk::Shift ? mk::Shift : virtualKey == vk::Control ? mk::Control : 0;
}
}  // namespace

void HeadlessDriver::PostKey(DriverEvents& events, std::uint16_t virtualKey, bool down, bool alt) {
  // The scripted keyboard's scan codes are its virtual keys.
  KeyInput key{virtualKey, static_cast<std::uint8_t>(virtualKey), down, alt || altHeld_};
  WindowId focus = FocusWindow();
  TMsg msg = keys_.Make(Origin(focus), key);
  if (focus != 0) events.PostMessage(msg);
}

void HeadlessDriver::PressKey(Micros time, std::uint16_t virtualKey, char typed, bool alt) {
  Script(time, [this, virtualKey, typed, alt](DriverEvents& events) {
    typed_[virtualKey] = static_cast<std::uint8_t>(typed);
    PostKey(events, virtualKey, true, alt);
    PostKey(events, virtualKey, false, alt);
  });
}

void HeadlessDriver::TypeText(Micros time, std::string_view text) {
  for (char c : text) {
    std::uint16_t key = static_cast<unsigned char>(c);
    if (c >= 'a' && c <= 'z') key = static_cast<std::uint16_t>(c - 'a' + 'A');
    if (c == '-') key = 0xBD;
    if (c == '+') key = 0xBB;
    if (c == '.') key = 0xBE;
    if (c == ',') key = 0xBC;
    PressKey(time, key, c);
  }
}

void HeadlessDriver::HoldKey(Micros time, std::uint16_t virtualKey) {
  Script(time, [this, virtualKey](DriverEvents& events) {
    typed_[virtualKey] = 0;
    PostKey(events, virtualKey, true, false);
    if (virtualKey == vk::Menu) altHeld_ = true;
    modifiers_ |= ModifierFlag(virtualKey);
  });
}

void HeadlessDriver::ReleaseKey(Micros time, std::uint16_t virtualKey) {
  Script(time, [this, virtualKey](DriverEvents& events) {
    PostKey(events, virtualKey, false, false);
    if (virtualKey == vk::Menu) altHeld_ = false;
    modifiers_ &= static_cast<std::uint16_t>(~ModifierFlag(virtualKey));
  });
}

std::uint8_t HeadlessDriver::TranslateKey(const TMsg& keyDown) {
  auto it = typed_.find(keyDown.wParam);
  return it == typed_.end() ? 0 : it->second;
}

InputOrigin HeadlessDriver::Origin(WindowId window) const {
  return InputOrigin{window, static_cast<std::uint32_t>(now_ / 1000), cursor_};
}

void HeadlessDriver::PostMouse(DriverEvents& events) {
  WindowId target = WindowAt(cursor_.x, cursor_.y);
  if (target == 0) return;
  const TRect& bounds = windows_.at(target).style.bounds;
  events.PostMessage(MouseMoveMessage(Origin(target), buttons_ | modifiers_,
                                      cursor_.x - bounds.left, cursor_.y - bounds.top));
}

void HeadlessDriver::PostButton(DriverEvents& events, MouseButton button, bool down) {
  buttons_ = down ? ButtonFlag(button) : 0;
  WindowId target = WindowAt(cursor_.x, cursor_.y);
  if (target == 0) return;
  const TRect& bounds = windows_.at(target).style.bounds;
  events.PostMessage(MouseButtonMessage(Origin(target), button, down, buttons_ | modifiers_,
                                        cursor_.x - bounds.left, cursor_.y - bounds.top));
}

// A host's window sends the program no input: the host keeps that for itself.
WindowId HeadlessDriver::WindowAt(int x, int y) const {
  if (WindowId focus = FocusWindow(); focus != 0) {
    if (windows_.at(focus).style.exclusive) return focus;  // holds the pointer grab
  }
  const std::vector<WindowId> stacked = VisibleWindows();
  for (auto it = stacked.rbegin(); it != stacked.rend(); ++it) {
    const Window& window = windows_.at(*it);
    if (!window.adopted && window.style.bounds.Contains(x, y)) return *it;
  }
  return 0;
}

WindowId HeadlessDriver::FocusWindow() const {
  for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it)
    if (!windows_.at(*it).adopted) return *it;
  return 0;
}

void HeadlessDriver::AddHostWindow(std::uint64_t native, int width, int height) {
  hostWindows_[native] = TRect{0, 0, width, height};
}

WindowId HeadlessDriver::Adopting(std::uint64_t native) const {
  for (const auto& [id, window] : windows_)
    if (window.adopted == native && !window.destroyed) return id;
  return 0;
}

void HeadlessDriver::ResizeHostWindow(Micros time, std::uint64_t native, int width, int height) {
  Script(time, [this, native, width, height](DriverEvents& events) {
    hostWindows_[native] = TRect{0, 0, width, height};
    if (WindowId id = Adopting(native); id != 0) {
      windows_.at(id).style.bounds = hostWindows_[native];
      events.WindowResized(id, width, height);
    }
  });
}

void HeadlessDriver::DestroyHostWindow(Micros time, std::uint64_t native) {
  Script(time, [this, native](DriverEvents& events) {
    hostWindows_.erase(native);
    if (WindowId id = Adopting(native); id != 0) {
      SetWindowVisible(id, false);
      windows_.at(id).destroyed = true;
      events.WindowDestroyedByOther(id);
    }
  });
}

TRect HeadlessDriver::MaximizedBounds(WindowId window) {
  auto it = windows_.find(window);
  if (it != windows_.end() && it->second.adopted) return hostWindows_[*it->second.adopted];
  return screen_;
}

int HeadlessDriver::PixelsPerInch(WindowId window) {
  auto it = windows_.find(window);
  if (it != windows_.end() && it->second.pixelsPerInch > 0) return it->second.pixelsPerInch;
  return pixelsPerInch_;
}

void HeadlessDriver::MoveToScale(Micros time, WindowId window, int pixelsPerInch,
                                 TPoint clientCorner) {
  Script(time, [this, window, pixelsPerInch, clientCorner](DriverEvents& events) {
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    it->second.pixelsPerInch = pixelsPerInch;
    const TRect& b = it->second.style.bounds;
    events.WindowScaleChanged(window, pixelsPerInch,
                              TRect{clientCorner.x, clientCorner.y, clientCorner.x + b.Width(),
                                    clientCorner.y + b.Height()});
  });
}

HeadlessDriver::~HeadlessDriver() {
  SetSystemColors(kClassicSystemColors);
}

void HeadlessDriver::ChangeSystemColors(Micros time, const SystemColorTable& colors) {
  Script(time, [colors](DriverEvents& events) {
    SetSystemColors(colors);
    events.SystemColorsChanged();
  });
}

void HeadlessDriver::ChangeScreenSize(Micros time, int width, int height) {
  Script(time, [this, width, height](DriverEvents& events) {
    SetScreenSize(width, height);
    events.ScreenChanged();
  });
}

void HeadlessDriver::HideTopmostByOther(Micros time) {
  Script(time, [this](DriverEvents& events) {
    WindowId top = FocusWindow();
    if (top == 0) return;
    SetWindowVisible(top, false);
    events.WindowHiddenByOther(top);
  });
}

void HeadlessDriver::DestroyTopmostByOther(Micros time) {
  Script(time, [this](DriverEvents& events) {
    WindowId top = FocusWindow();
    if (top == 0) return;
    SetWindowVisible(top, false);
    windows_.at(top).destroyed = true;
    events.WindowDestroyedByOther(top);
  });
}

void HeadlessDriver::FocusOtherApplication(Micros time) {
  Script(time, [this](DriverEvents& events) {
    WindowId top = FocusWindow();
    if (top == 0) return;
    events.WindowActivated(top, false);
    events.ApplicationDeactivated(top);
  });
}

void HeadlessDriver::SetDisplayPower(Micros time, bool on) {
  Script(time, [on](DriverEvents& events) { events.DisplayPowerChanged(on); });
}

void HeadlessDriver::Stall(Micros time, Micros duration) {
  Script(time, [this, duration](DriverEvents&) { now_ += duration; });
}

bool HeadlessDriver::AllocateTimer() {
  if (refuseTimers_) return false;
  ++timersInUse_;
  return true;
}

WindowId HeadlessDriver::CreateNativeWindow(const WindowStyle& style, PixelBuffer& pixels) {
  WindowId id = nextId_++;
  windows_[id] = Window{style, &pixels, false, 0, {}, false, std::nullopt};
  return id;
}

WindowId HeadlessDriver::AdoptNativeWindow(std::uint64_t native, PixelBuffer& pixels,
                                           std::string& error) {
  if (native == 0 && !hostWindows_.contains(0)) hostWindows_[0] = screen_;
  auto host = hostWindows_.find(native);
  if (host == hostWindows_.end()) {
    error = "no window " + std::to_string(native);
    return 0;
  }
  WindowStyle style;
  style.bounds = host->second;
  WindowId id = nextId_++;
  windows_[id] = Window{style, &pixels, false, 0, {}, false, native};
  return id;
}

void HeadlessDriver::DestroyNativeWindow(WindowId window) {
  windows_.erase(window);
  std::erase(zOrder_, window);
}

void HeadlessDriver::SetWindowVisible(WindowId window, bool visible) {
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  if (visible && !it->second.visible) it->second.appearances.push_back(it->second.style.bounds);
  if (visible) it->second.destroyed = false;
  it->second.visible = visible;
  std::erase(zOrder_, window);
  if (visible) zOrder_.push_back(window);
}

void HeadlessDriver::ActivateWindow(WindowId window) {
  auto it = windows_.find(window);
  if (it == windows_.end() || !it->second.visible) return;
  std::erase(zOrder_, window);
  zOrder_.push_back(window);
}

void HeadlessDriver::SetWindowBounds(WindowId window, const TRect& clientBounds) {
  auto it = windows_.find(window);
  if (it != windows_.end() && !it->second.adopted) it->second.style.bounds = clientBounds;
}

void HeadlessDriver::SetWindowCaption(WindowId window, std::string_view caption) {
  if (auto it = windows_.find(window); it != windows_.end()) it->second.style.caption = caption;
}

void HeadlessDriver::Present(WindowId window, const DirtyRegion&) {
  if (auto it = windows_.find(window); it != windows_.end()) ++it->second.presents;
}

void HeadlessDriver::MessageBoxShown(WindowId window, std::string_view caption,
                                     std::string_view text) {
  errorBoxes_.push_back(ErrorBox{std::string(caption), std::string(text)});
  if (!messageBoxesClose_) return;
  Script(now_, [this, window](DriverEvents& events) {
    if (!windows_.contains(window)) return;
    TMsg close;
    close.hwnd = window;
    close.message = wm::Close;
    close.time = Origin(window).time;
    close.pt = cursor_;
    events.PostMessage(close);
  });
}

bool HeadlessDriver::Pump(Micros deadline, DriverEvents& events) {
  ++pumps_;
  if (script_.empty() && deadline == kForever) {
    stalled_ = true;  // nothing could ever happen again
    return false;
  }
  Micros next = script_.empty() ? deadline : std::min(deadline, script_.front().time);
  if (next > timeLimit_) {
    now_ = std::max(now_, timeLimit_);
    hitTimeLimit_ = true;
    return false;
  }
  now_ = std::max(now_, next);
  // Everything due by now happens; each step may script further steps.
  while (!script_.empty() && script_.front().time <= now_) {
    Input run = std::move(script_.front().run);
    script_.erase(script_.begin());
    run(events);
  }
  return true;
}

const HeadlessDriver::Window* HeadlessDriver::FindWindow(WindowId id) const {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : &it->second;
}

std::vector<WindowId> HeadlessDriver::VisibleWindows() const {
  std::vector<WindowId> stacked = zOrder_;
  std::ranges::stable_sort(stacked, {}, [this](WindowId id) { return StepsOverExclusive(id); });
  return stacked;
}

int HeadlessDriver::StepsOverExclusive(WindowId window) const {
  for (std::size_t steps = 0; steps <= windows_.size(); ++steps) {
    auto it = windows_.find(window);
    if (it == windows_.end() || !it->second.visible) return -1;
    if (it->second.style.exclusive) return static_cast<int>(steps);
    window = it->second.style.over;
  }
  return -1;
}

}  // namespace platform
