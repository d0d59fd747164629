#pragma once

#include <bitset>
#include <deque>
#include <exception>
#include <functional>
#include <optional>

#include "platform/core/component.h"
#include "platform/core/driver.h"
#include "platform/core/message_queue.h"
#include "platform/core/timer_service.h"

namespace platform {

// Receives each message the loop takes from the queue, before dispatch; setting `handled`
// keeps the message from being dispatched.
using TMessageEvent = std::function<void(TMsg& msg, bool& handled)>;

// The message loop: the queue, the timers, the message hook and the key state. It knows no
// windows of its own: the application above it, which keeps the forms, says what a message to
// a window does, and what the driver reports of windows.
class TMessageLoop : public TComponent, protected DriverEvents {
 public:
  explicit TMessageLoop(Driver& driver);
  ~TMessageLoop() override;

  const TMessageEvent& OnMessage() const { return onMessage_; }
  void SetOnMessage(TMessageEvent hook) { onMessage_ = std::move(hook); }

  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // Takes one message and dispatches it, or waits for the next when there is none.
  void HandleMessage();

  // The default exception display.
  virtual void HandleException(const std::exception& error) = 0;
  // Runs a handler; what it throws goes to the default display and the caller goes on.
  template <typename Handler, typename... Args>
  void Call(const Handler& handler, Args&&... args) {
    try {
      handler(std::forward<Args>(args)...);
    } catch (const std::exception& error) {
      HandleException(error);
    }
  }

  void PostMessage(const TMsg& msg) override;
  // Runs `call` from the loop, before the next message it takes: for work asked for where a
  // handler must not run, such as inside the driver's handling of a request.
  void Defer(std::function<void()> call);
  void DisplayPowerChanged(bool on) override;

  Driver& GetDriver() { return driver_; }
  TimerService& Timers() { return timers_; }

  // Whether a key is down, as of the key messages taken from the queue so far.
  bool KeyPressed(std::uint16_t virtualKey) const { return keysDown_.test(virtualKey & 0xFF); }
  TShiftState ShiftState() const;

  // The system's cursor display count: the cursor shows while it is 0 or more.
  int ShowCursor(bool show);
  int CursorCount() const { return cursorCount_; }

 protected:
  // A key down that the window's dialog answers to (its buttons' keys, Tab): it is not typed.
  virtual bool DialogKey(const TMsg& msg) = 0;
  // Hands a message to the window it names.
  virtual void DispatchToWindow(TMsg& msg) = 0;
  // Hands the driver what the windows drew since the last wake.
  virtual void PresentWindows() = 0;

  // Keys released while another window had the keyboard never reach us.
  void ForgetKeys() { keysDown_.reset(); }
  void PostTo(WindowId window, std::uint16_t message);

 private:
  // A queued message first, else a tick that fell due by the last wake.
  bool TakeMessage(TMsg& msg);
  void NoteKeyState(const TMsg& msg);
  bool IsDialogKey(const TMsg& msg);
  void Translate(const TMsg& msg);
  void Dispatch(TMsg& msg);
  // Presents what was drawn since the last wake, then waits for input or the next timer.
  void PumpDriver();

  Driver& driver_;
  TMessageEvent onMessage_;
  MessageQueue queue_;
  std::deque<std::function<void()>> deferred_;
  TimerService timers_;
  Micros wokeAt_ = 0;                   // when the driver last came back from a wait
  std::optional<TPoint> cursorAtWake_;  // asked at the first tick after it
  bool terminated_ = false;
  int cursorCount_ = 0;
  std::bitset<256> keysDown_;
};

// The running program's message loop, which its application object is.
extern TMessageLoop* MessageLoop;

}  // namespace platform
