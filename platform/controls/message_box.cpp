#include "platform/controls/message_box.h"

#include <algorithm>

#include "platform/controls/application.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/graphics/text_wrap.h"
#include "platform/runtime/scaling.h"

namespace platform {

TMessageForm::TMessageForm(TComponent* owner, std::string_view text, std::string_view caption)
    : TForm(owner), text_(text) {
  SetCaption(std::string(caption));
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{true, false, false});
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetColor(clBtnFace);
  // Laid out at the display's scale from the start, its text measured in the font of that scale.
  ScaleForPixelsPerInch(Application->GetDriver().PixelsPerInch(0));
  const auto scaled = [this](int design) {
    return MulDiv(design, PixelsPerInch(), kDesignPixelsPerInch);
  };
  const int margin = scaled(kMargin);
  const int buttonWidth = scaled(kButtonWidth);
  const int buttonHeight = scaled(kButtonHeight);

  // The size follows the text as the form's font sets it.
  TCanvas& canvas = Canvas();
  canvas.SetFont(Font());
  int width = 0;
  std::vector<std::string_view> lines = WrapText(canvas, text_, scaled(kMaxTextWidth));
  for (std::string_view line : lines)
    width = std::max(width, canvas.TextWidth(line));
  int height = static_cast<int>(lines.size()) * canvas.TextHeight();
  int clientWidth = std::max(width + 2 * margin, buttonWidth + 2 * margin);

  label_ = new TLabel(this);
  label_->SetWordWrap(true);
  label_->SetCaption(text_);
  label_->SetBounds(margin, margin, width + 1, height);
  label_->SetParent(this);

  ok_ = new TButton(this);
  ok_->SetCaption("OK");
  ok_->SetDefault(true);
  ok_->SetCancel(true);
  ok_->SetModalResult(mrOk);
  ok_->SetBounds((clientWidth - buttonWidth) / 2, margin + height + margin, buttonWidth,
                 buttonHeight);
  ok_->SetParent(this);

  SetClientWidth(clientWidth);
  SetClientHeight(ok_->Top() + buttonHeight + margin);
  SetOnShow(
      [this](TObject*) { Application->GetDriver().MessageBoxShown(Handle(), Caption(), text_); });
}

}  // namespace platform
