#include "platform/controls/application.h"

#include <algorithm>
#include <memory>

#include "platform/base/exception.h"
#include "platform/controls/form.h"
#include "platform/controls/message_box.h"
#include "platform/runtime/runtime.h"

namespace platform {

TApplication* Application = nullptr;

namespace {

// The title the platform gives an application that sets none: its executable's name. Windows
// hands the program its path with backslashes.
std::string DefaultTitle() {
  std::string path = ParamStr(0);
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  return name.substr(0, name.find('.'));
}

TDescriptionLoader descriptionLoader = nullptr;

}  // namespace

void SetDescriptionLoader(TDescriptionLoader loader) {
  descriptionLoader = loader;
}

TApplication::TApplication(Driver& driver) : TMessageLoop(driver) {
  Application = this;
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
  if (!form.DescriptionName().empty()) LoadDescription(form);
}

void TApplication::LoadDescription(TForm& form) {
  if (!descriptionLoader)
    throw Exception("No description loader for " + std::string(form.DescriptionName()));
  descriptionLoader(form);
}

void TApplication::DestroyForm(TForm* form) {
  if (form->Visible()) form->Hide();
  delete form;
}

void TApplication::InitializeForm(TForm& form, std::function<void()> forget) {
  forms_.push_back(&form);
  references_.push_back(Created{&form, std::move(forget)});
  if (!form.DescriptionName().empty()) LoadDescription(form);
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
  while (!Terminated())
    HandleMessage();
}

bool TApplication::DialogKey(const TMsg& msg) {
  TForm* form = FindForm(msg.hwnd);
  return form && form->DialogKey(msg.wParam, ShiftState());
}

void TApplication::DispatchToWindow(TMsg& msg) {
  if (TForm* form = FindForm(msg.hwnd)) form->WndProc(msg);
}

void TApplication::PresentWindows() {
  for (TForm* form : forms_) {
    form->PaintInvalid();
    if (!form->Visible() || form->Pixels().Dirty().IsEmpty()) continue;
    GetDriver().Present(form->Handle(), form->Pixels().TakeDirty());
  }
}

void TApplication::HandleException(const std::exception& error) {
  // The main form could not be had: the run ends, the error going to whoever started it.
  if (const auto* noPixels = dynamic_cast<const ENoPixels*>(&error))
    if (noPixels->Form() == mainForm_) throw *noPixels;
  MessageBox(error.what(), title_);
}

void TApplication::MessageBox(std::string_view text, std::string_view caption) {
  auto* box = new TMessageForm(this, text, caption);
  // Over the form shown last, the one it comes up from (the saver, or the dialog).
  box->SetLiesOver(shownOrder_.empty() ? nullptr : shownOrder_.back());
  AddForm(*box);
  try {
    box->ShowModal();
  } catch (...) {
    DestroyForm(box);
    throw;
  }
  DestroyForm(box);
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
  if (next) GetDriver().ActivateWindow(next->Handle());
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
  if (!active) ForgetKeys();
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

void TApplication::SystemColorsChanged() {
  for (TForm* form : forms_)
    form->Repaint();
}

void TApplication::WindowScaleChanged(WindowId window, int pixelsPerInch, const TRect& suggested) {
  if (TForm* form = FindForm(window)) form->ScaleChanged(pixelsPerInch, suggested);
}

// A shown form stays shown: the native window comes back, with all it held.
void TApplication::WindowHiddenByOther(WindowId window) {
  TForm* form = FindForm(window);
  if (form && form->Visible()) GetDriver().SetWindowVisible(window, true);
}

// Ends the form's showing as a close request would: the main form ends the run.
void TApplication::WindowDestroyedByOther(WindowId window) {
  if (FindForm(window)) PostTo(window, wm::Close);
}

AccessibilityEvents* AccessibilityListener() {
  return Application ? Application->GetDriver().Accessibility() : nullptr;
}

}  // namespace platform
