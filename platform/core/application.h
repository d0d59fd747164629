#pragma once

#include <bitset>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/driver.h"
#include "platform/core/message_queue.h"
#include "platform/core/timer_service.h"
#include "platform/graphics/bitmap.h"

namespace platform {

class TForm;

// Receives each message the loop takes from the queue, before dispatch; setting `handled`
// keeps the message from being dispatched.
using TMessageEvent = std::function<void(TMsg& msg, bool& handled)>;

// The application object: owns the forms, the queue, the timers and the message loop.
class TApplication : public TComponent, private DriverEvents {
 public:
  explicit TApplication(Driver& driver);
  ~TApplication() override;

  static constexpr std::string_view kClassName = "TApplication";
  std::string_view ClassName() const override { return kClassName; }

  // Constructs a form, stores it in `reference`, loads its description and runs its creation
  // handler. The first form created becomes the main form. `reference` is cleared when the form
  // is destroyed, so it must outlive the form, as a module's global does.
  template <typename Form>
  void CreateForm(Form*& reference) {
    auto* form = new Form(this);
    reference = form;
    try {
      InitializeForm(*form, [&reference] { reference = nullptr; });
    } catch (...) {
      delete form;
      throw;
    }
  }

  const std::string& Title() const { return title_; }
  void SetTitle(std::string title);
  // The icon every form's window shows.
  const TBitmap& Icon() const { return icon_; }
  void SetIcon(TBitmap icon) { icon_ = std::move(icon); }
  // The program's module name: the class every form's window carries, by which the system
  // groups the program's windows and matches them. Empty: the driver's own choice.
  const std::string& ModuleName() const { return moduleName_; }
  void SetModuleName(std::string name) { moduleName_ = std::move(name); }
  TForm* MainForm() const { return mainForm_; }
  TForm* ActiveForm() const { return activeForm_; }

  const TMessageEvent& OnMessage() const { return onMessage_; }
  void SetOnMessage(TMessageEvent hook) { onMessage_ = std::move(hook); }

  // Shows the main form, then takes and dispatches messages until terminated.
  void Run();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // Takes one message and dispatches it, or waits for the next when there is none.
  void HandleMessage();

  // The default exception display: the message in the error box, captioned with the title.
  void HandleException(const std::exception& error);
  // The platform's message box: the text and an OK button, modal, captioned as given.
  void MessageBox(std::string_view text, std::string_view caption);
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

  Driver& GetDriver() { return driver_; }
  TimerService& Timers() { return timers_; }
  const std::vector<TForm*>& Forms() const { return forms_; }
  TForm* FindForm(WindowId window) const;

  // Whether a key is down, as of the key messages taken from the queue so far.
  bool KeyPressed(std::uint16_t virtualKey) const { return keysDown_.test(virtualKey & 0xFF); }
  TShiftState ShiftState() const;

  // The system's cursor display count: the cursor shows while it is 0 or more.
  int ShowCursor(bool show);
  int CursorCount() const { return cursorCount_; }

  // Called by forms as they appear and disappear.
  void FormShown(TForm& form);
  void FormHidden(TForm& form);
  void FormDestroyed(TForm& form);
  // Takes in a form the platform makes for itself, such as a message box; it is not a
  // candidate for the main form. DestroyForm hides it first.
  void AddForm(TForm& form);
  void DestroyForm(TForm* form);

 private:
  // `forget` clears the form's global reference when the form is destroyed.
  void InitializeForm(TForm& form, std::function<void()> forget);
  // A queued message first, else a tick that fell due by the last wake.
  bool TakeMessage(TMsg& msg);
  void NoteKeyState(const TMsg& msg);
  bool IsDialogKey(const TMsg& msg);
  void Translate(const TMsg& msg);
  void Dispatch(TMsg& msg);
  // Presents what was drawn since the last wake, then waits for input or the next timer.
  void PumpDriver();
  void PresentForms();
  void Activate(TForm* form);
  void PostTo(WindowId window, std::uint16_t message);

  void WindowActivated(WindowId window, bool active) override;
  void ApplicationDeactivated(WindowId window) override;
  void WindowResized(WindowId window, int clientWidth, int clientHeight) override;
  void ScreenChanged() override;
  void WindowHiddenByOther(WindowId window) override;
  void WindowDestroyedByOther(WindowId window) override;

  Driver& driver_;
  std::string title_;
  TBitmap icon_;
  std::string moduleName_;
  TForm* mainForm_ = nullptr;
  TForm* activeForm_ = nullptr;
  struct Created {
    TForm* form;
    std::function<void()> forget;
  };
  std::vector<TForm*> forms_;  // creation order
  std::vector<Created> references_;
  std::vector<TForm*> shownOrder_;  // visible forms, the most recently shown last
  TMessageEvent onMessage_;
  MessageQueue queue_;
  TimerService timers_;
  Micros wokeAt_ = 0;                   // when the driver last came back from a wait
  std::optional<TPoint> cursorAtWake_;  // asked at the first tick after it
  bool terminated_ = false;
  int cursorCount_ = 0;
  std::bitset<256> keysDown_;
};

// The one application object of the running program.
extern TApplication* Application;

}  // namespace platform
