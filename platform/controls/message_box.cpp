/*
 * Builds a modal message window whose size is worked out once, in the constructor, from the
 * wrapped text. The label and button are then placed from those measurements.
 */
#include "platform/controls/message_box.h"

#include <algorithm>

#include "platform/controls/application.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/graphics/text_wrap.h"

namespace platform {

TMessageForm::TMessageForm(TComponent* owner, std::string_view text, std::string_view caption)
    : TForm(owner), text_(text) {
  SetCaption(std::string(caption));
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{true, false, false});
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetColor(clBtnFace);

  // The size follows the text as the form's font sets it.
  TCanvas& canvas = Canvas();
  canvas.SetFont(Font());
  int width = 0;
  std::vector<std::string_view> lines = WrapText(canvas, text_, kMaxTextWidth);
  for (std::string_view line : lines)
    width = std::max(width, canvas.TextWidth(line));
  int height = static_cast<int>(lines.size()) * canvas.TextHeight();
  // The button sets the least width: text 30 wide needs 54, but the button needs 75 + 24 = 99, so
  // the client area is 99 wide.
  int clientWidth = std::max(width + 2 * kMargin, kButtonWidth + 2 * kMargin);

  label_ = new TLabel(this);
  label_->SetWordWrap(true);
  label_->SetCaption(text_);
  // The label wraps the text again when it paints, so it must be at least as wide as the widest
  // line measured here.
  label_->SetBounds(kMargin, kMargin, width + 1, height);
  label_->SetParent(this);

  ok_ = new TButton(this);
  ok_->SetCaption("OK");
  ok_->SetDefault(true);
  // Being both default and cancel button, it makes Enter and Esc alike end the run with mrOk.
  ok_->SetCancel(true);
  ok_->SetModalResult(mrOk);
  ok_->SetBounds((clientWidth - kButtonWidth) / 2, kMargin + height + kMargin, kButtonWidth,
                 kButtonHeight);
  ok_->SetParent(this);

  SetClientWidth(clientWidth);
  SetClientHeight(ok_->Top() + kButtonHeight + kMargin);
  SetOnShow(
      [this](TObject*) { Application->GetDriver().MessageBoxShown(Handle(), Caption(), text_); });
}

}  // namespace platform
