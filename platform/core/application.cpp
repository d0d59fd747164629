#include "platform/core/application.h"

#include <algorithm>
#include <memory>

#include "platform/controls/form.h"
#include "platform/controls/message_box.h"
#include "platform/core/timer.h"
#include "platform/description/loader.h"
#include "platform/runtime/runtime.h"

namespace platform {

TApplication* Application = nullptr;

namespace {

// The title the platform gives an application that sets none: its executable's name.
std::string DefaultTitle() {
  std::string path = ParamStr(0);
  std::string name = path.substr(path.find_last_of('/') + 1);
  return name.substr(0, name.find('.'));
}

// The run-time generator's time of day: the running application's driver, 0 when there is none.
std::uint32_t ApplicationTimeOfDayMs() {
  return Application ? Application->GetDriver().TimeOfDayMs() : 0u;
}

}  // namespace

TApplication::TApplication(Driver& driver)
    : TComponent(nullptr), driver_(driver), timers_(driver), wokeAt_(driver.Now()) {
  Application = this;
  SetTimeOfDaySource(&ApplicationTimeOfDayMs);
  title_ = DefaultTitle();
}

TApplication::~TApplication() {
  // The last form created goes first; one still shown is hidden first, so its hide handler runs
  // while the whole program is still there.
  while (!forms_.empty())
    DestroyForm(forms_.back());
  while (!Components().empty())
    delete Components().back();
  if (Application == this) Application = nullptr;
}

void TApplication::SetTitle(std::string title) {
  title_ = std::move(title);
}

void TApplication::AddForm(TForm& form) {
  forms_.push_back(&form);
  if (!form.DescriptionName().empty()) description::LoadDescription(form);
}

void TApplication::DestroyForm(TForm* form) {
  if (form->Visible()) form->Hide();
  delete form;
}

void TApplication::InitializeForm(TForm& form, std::function<void()> forget) {
  forms_.push_back(&form);
  references_.push_back(Created{&form, std::move(forget)});
  if (!form.DescriptionName().empty()) description::LoadDescription(form);
  form.DoCreate();
  if (!mainForm_) mainForm_ = &form;
}

void TApplication::FormDestroyed(TForm& form) {
  std::erase_if(references_, [&](const Created& created) {
    if (created.form != &form) return false;
    created.forget();
    return true;
  });
  std::erase(forms_, &form);
  std::erase(shownOrder_, &form);
  if (activeForm_ == &form) activeForm_ = nullptr;
  if (mainForm_ == &form) mainForm_ = nullptr;
}

TForm* TApplication::FindForm(WindowId window) const {
  if (window == 0) return nullptr;
  auto it = std::ranges::find_if(forms_, [&](TForm* f) { return f->Handle() == window; });
  return it == forms_.end() ? nullptr : *it;
}

void TApplication::Run() {
  if (mainForm_) mainForm_->Show();
  while (!terminated_)
    HandleMessage();
}

void TApplication::HandleMessage() {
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

void TApplication::NoteKeyState(const TMsg& msg) {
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

TShiftState TApplication::ShiftState() const {
  return TShiftState{KeyPressed(vk::Shift), KeyPressed(vk::Control), KeyPressed(vk::Menu)};
}

// Tab and the keys a dialog's buttons answer to are the dialog's, not the focused control's:
// they never become characters.
bool TApplication::IsDialogKey(const TMsg& msg) {
  if (msg.message != wm::KeyDown) return false;
  TForm* form = FindForm(msg.hwnd);
  return form && form->DialogKey(msg.wParam, ShiftState());
}

// A key that types a character is followed by that character, taken next.
void TApplication::Translate(const TMsg& msg) {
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
bool TApplication::TakeMessage(TMsg& msg) {
  if (queue_.Pop(msg)) return true;
  if (!timers_.TakeDue(wokeAt_, msg)) return false;
  msg.time = static_cast<std::uint32_t>(wokeAt_ / 1000);
  // As of the wake too: asking the system once for a whole batch of ticks, not once a tick,
  // which would be a round trip to the server each while nobody holds the pointer.
  if (!cursorAtWake_) cursorAtWake_ = driver_.CursorPos();
  msg.pt = *cursorAtWake_;
  return true;
}

void TApplication::PumpDriver() {
  PresentForms();
  if (!driver_.Pump(timers_.NextWake(), *this)) Terminate();
  wokeAt_ = driver_.Now();
  cursorAtWake_.reset();
}

void TApplication::PresentForms() {
  for (TForm* form : forms_) {
    form->PaintInvalid();
    if (!form->Visible() || form->Pixels().Dirty().IsEmpty()) continue;
    driver_.Present(form->Handle(), form->Pixels().TakeDirty());
  }
}

void TApplication::Dispatch(TMsg& msg) {
  if (msg.message == wm::Timer && msg.hwnd == 0) {
    if (TTimer* timer = timers_.Find(msg.wParam)) timer->Timer();
    return;
  }
  if (TForm* form = FindForm(msg.hwnd)) form->WndProc(msg);
}

void TApplication::PostMessage(const TMsg& msg) {
  queue_.Push(msg);
}

void TApplication::HandleException(const std::exception& error) {
  MessageBox(error.what(), title_);
}

void TApplication::MessageBox(std::string_view text, std::string_view caption) {
  auto* box = new TMessageForm(this, text, caption);
  AddForm(*box);
  try {
    box->ShowModal();
  } catch (...) {
    DestroyForm(box);
    throw;
  }
  DestroyForm(box);
}

int TApplication::ShowCursor(bool show) {
  bool wasVisible = cursorCount_ >= 0;
  cursorCount_ += show ? 1 : -1;
  if ((cursorCount_ >= 0) != wasVisible) driver_.SetCursorVisible(!wasVisible);
  return cursorCount_;
}

void TApplication::FormShown(TForm& form) {
  std::erase(shownOrder_, &form);
  shownOrder_.push_back(&form);
  Activate(&form);
}

void TApplication::FormHidden(TForm& form) {
  std::erase(shownOrder_, &form);
  if (activeForm_ != &form) return;
  // The window shown last before it takes the keyboard back.
  TForm* next = shownOrder_.empty() ? nullptr : shownOrder_.back();
  if (next) driver_.ActivateWindow(next->Handle());
  Activate(next);
}

void TApplication::Activate(TForm* form) {
  if (activeForm_ == form) return;
  TForm* previous = activeForm_;
  activeForm_ = form;
  if (previous) previous->SetActive(false);
  if (form) form->SetActive(true);
}

void TApplication::WindowActivated(WindowId window, bool active) {
  // Keys released while another window had the keyboard never reach us.
  if (!active) keysDown_.reset();
  TForm* form = FindForm(window);
  if (!form || !form->Visible()) return;
  if (active) {
    Activate(form);
  } else if (activeForm_ == form) {
    Activate(nullptr);
  }
}

void TApplication::ApplicationDeactivated(WindowId window) {
  TForm* form = FindForm(window);
  if (!form || !form->Visible()) return;
  if (activeForm_ == form) Activate(nullptr);
  // Unlike the program's own activations, this one is queued, so the message hook sees it.
  PostTo(window, wm::ActivateApp);
}

void TApplication::WindowResized(WindowId window, int clientWidth, int clientHeight) {
  if (TForm* form = FindForm(window)) form->ClientResized(clientWidth, clientHeight);
}

void TApplication::ScreenChanged() {
  for (TForm* form : forms_)
    form->ScreenChanged();
}

// A shown form stays shown: the native window comes back, with all it held.
void TApplication::WindowHiddenByOther(WindowId window) {
  TForm* form = FindForm(window);
  if (form && form->Visible()) driver_.SetWindowVisible(window, true);
}

// Ends the form's showing as a close request would: the main form ends the run.
void TApplication::WindowDestroyedByOther(WindowId window) {
  if (FindForm(window)) PostTo(window, wm::Close);
}

void TApplication::PostTo(WindowId window, std::uint16_t message) {
  TMsg msg;
  msg.hwnd = window;
  msg.message = message;
  msg.time = static_cast<std::uint32_t>(driver_.Now() / 1000);
  msg.pt = driver_.CursorPos();
  PostMessage(msg);
}

}  // namespace platform
