#pragma once

#include <string>
#include <string_view>

#include "platform/controls/form.h"

namespace platform {

class TButton;
class TLabel;

// The platform's message box: the text over an OK button, sized to the text and centred on the
// screen, above every other window of the program. Enter, Esc, the OK button and the window's
// Close end it. Run it with ShowModal.
class TMessageForm : public TForm {
 public:
  static constexpr std::string_view kClassName = "TMessageForm";

  TMessageForm(TComponent* owner, std::string_view text, std::string_view caption);

  std::string_view ClassName() const override { return kClassName; }
  const std::string& Text() const { return text_; }

 private:
  static constexpr int kMargin = 12;
  static constexpr int kMaxTextWidth = 420;
  static constexpr int kButtonWidth = 75;
  static constexpr int kButtonHeight = 23;

  std::string text_;
  TLabel* label_ = nullptr;
  TButton* ok_ = nullptr;
};

}  // namespace platform
