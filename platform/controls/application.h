#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/message_loop.h"
#include "platform/graphics/bitmap.h"

namespace platform {

class TForm;

// Applies a form's description. The descriptions sit above the forms, so the program, or a
// test, supplies it before it creates a form that has one.
using TDescriptionLoader = void (*)(TForm& form);
void SetDescriptionLoader(TDescriptionLoader loader);

// The application object: owns the forms and runs the message loop over them.
class TApplication : public TMessageLoop {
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

  // Shows the main form, then takes and dispatches messages until terminated.
  void Run();

  // The default exception display: the message in the error box, captioned with the title.
  void HandleException(const std::exception& error) override;
  // The platform's message box: the text and an OK button, modal, captioned as given.
  void MessageBox(std::string_view text, std::string_view caption);

  const std::vector<TForm*>& Forms() const { return forms_; }
  TForm* FindForm(WindowId window) const;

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
  void LoadDescription(TForm& form);
  void Activate(TForm* form);

  bool DialogKey(const TMsg& msg) override;
  void DispatchToWindow(TMsg& msg) override;
  void PresentWindows() override;

  void WindowActivated(WindowId window, bool active) override;
  void ApplicationDeactivated(WindowId window) override;
  void WindowResized(WindowId window, int clientWidth, int clientHeight) override;
  void ScreenChanged() override;
  void SystemColorsChanged() override;
  void WindowScaleChanged(WindowId window, int pixelsPerInch, const TRect& suggested) override;
  void WindowHiddenByOther(WindowId window) override;
  void WindowDestroyedByOther(WindowId window) override;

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
};

// The one application object of the running program.
extern TApplication* Application;

// Who hears what forms and controls say of themselves: the driver's bridge to the system's
// accessibility interface, if the program runs and its driver has one.
AccessibilityEvents* AccessibilityListener();

}  // namespace platform
