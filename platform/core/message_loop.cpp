#include "platform/core/message_loop.h"

#include "platform/core/timer.h"
#include "platform/runtime/runtime.h"

namespace platform {

TMessageLoop* MessageLoop = nullptr;

namespace {

// The run-time generator's time of day: the running loop's driver, 0 when there is none.
std::uint32_t LoopTimeOfDayMs() {
  return MessageLoop ? MessageLoop->GetDriver().TimeOfDayMs() : 0u;
}

}  // namespace

TMessageLoop::TMessageLoop(Driver& driver)
    : TComponent(nullptr), driver_(driver), timers_(driver), wokeAt_(driver.Now()) {
  MessageLoop = this;
  SetTimeOfDaySource(&LoopTimeOfDayMs);
}

TMessageLoop::~TMessageLoop() {
  if (MessageLoop == this) MessageLoop = nullptr;
}

void TMessageLoop::HandleMessage() {
  if (!deferred_.empty()) {
    std::function<void()> call = std::move(deferred_.front());
    deferred_.pop_front();
    Call(call);
    return;
  }
  TMsg msg;
  if (!TakeMessage(msg)) {
    PumpDriver();
    return;
  }
  NoteKeyState(msg);
  try {
    bool handled = false;
    // Called through a copy: a hook may remove itself while it runs, as the saver's does when
    // it closes its window.
    if (onMessage_) {
      TMessageEvent hook = onMessage_;
      hook(msg, handled);
    }
    if (handled || IsDialogKey(msg)) return;
    Translate(msg);
    Dispatch(msg);
  } catch (const std::exception& error) {
    HandleException(error);
  }
}

void TMessageLoop::NoteKeyState(const TMsg& msg) {
  switch (msg.message) {
    case wm::KeyDown:
    case wm::SysKeyDown:
      keysDown_.set(msg.wParam & 0xFF);
      break;
    case wm::KeyUp:
    case wm::SysKeyUp:
      keysDown_.reset(msg.wParam & 0xFF);
      break;
    default:
      break;
  }
}

TShiftState TMessageLoop::ShiftState() const {
  return TShiftState{KeyPressed(vk::Shift), KeyPressed(vk::Control), KeyPressed(vk::Menu)};
}

// Tab and the keys a dialog's buttons answer to are the dialog's, not the focused control's:
// they never become characters.
bool TMessageLoop::IsDialogKey(const TMsg& msg) {
  return msg.message == wm::KeyDown && DialogKey(msg);
}

// A key that types a character is followed by that character, taken next.
void TMessageLoop::Translate(const TMsg& msg) {
  if (msg.message != wm::KeyDown && msg.message != wm::SysKeyDown) return;
  std::uint8_t typed = driver_.TranslateKey(msg);
  if (typed == 0) return;
  TMsg character = msg;
  character.message = msg.message == wm::KeyDown ? wm::Char : wm::SysChar;
  character.wParam = typed;
  queue_.PushFront(character);
}

// Ticks are taken as of the last wake: those that fall due while the loop works wait for the
// next one, so a fast timer costs one wake and one present per batch, not one per tick. Input
// that the wake brought in goes first.
bool TMessageLoop::TakeMessage(TMsg& msg) {
  if (queue_.Pop(msg)) return true;
  if (!timers_.TakeDue(wokeAt_, msg)) return false;
  msg.time = static_cast<std::uint32_t>(wokeAt_ / 1000);
  // As of the wake too: asking the system once for a whole batch of ticks, not once a tick,
  // which would be a round trip to the server each while nobody holds the pointer.
  if (!cursorAtWake_) cursorAtWake_ = driver_.CursorPos();
  msg.pt = *cursorAtWake_;
  return true;
}

void TMessageLoop::PumpDriver() {
  PresentWindows();
  if (!driver_.Pump(timers_.NextWake(), *this)) Terminate();
  wokeAt_ = driver_.Now();
  cursorAtWake_.reset();
}

void TMessageLoop::Dispatch(TMsg& msg) {
  if (msg.message == wm::Timer && msg.hwnd == 0) {
    if (TTimer* timer = timers_.Find(msg.wParam)) timer->Timer();
    return;
  }
  DispatchToWindow(msg);
  driver_.DefaultProcessing(msg);
}

void TMessageLoop::Defer(std::function<void()> call) {
  deferred_.push_back(std::move(call));
}

void TMessageLoop::PostMessage(const TMsg& msg) {
  queue_.Push(msg);
}

// Nothing is drawn that nobody sees: the timers wait, and the walk they drive with them, exactly
// where it stood.
void TMessageLoop::DisplayPowerChanged(bool on) {
  timers_.SetHeld(!on, driver_.Now());
}

int TMessageLoop::ShowCursor(bool show) {
  bool wasVisible = cursorCount_ >= 0;
  cursorCount_ += show ? 1 : -1;
  if ((cursorCount_ >= 0) != wasVisible) driver_.SetCursorVisible(!wasVisible);
  return cursorCount_;
}

void TMessageLoop::PostTo(WindowId window, std::uint16_t message) {
  TMsg msg;
  msg.hwnd = window;
  msg.message = message;
  msg.time = static_cast<std::uint32_t>(driver_.Now() / 1000);
  msg.pt = driver_.CursorPos();
  PostMessage(msg);
}

}  // namespace platform
