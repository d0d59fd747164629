#pragma once

#include <string>

#include "platform/controls/control.h"
#include "platform/controls/form.h"

namespace platform {

// A push button: pressed by a click, by Space or Enter while it has the focus, by Enter as the
// form's default button and by Esc as its cancel button. Pressing it sets the form's modal
// result to its own (if any), then runs OnClick.
class TButton : public TControl {
 public:
  static constexpr std::string_view kClassName = "TButton";

  explicit TButton(TComponent* owner);

  std::string_view ClassName() const override { return kClassName; }
  const description::PropertyTable& Properties() const override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  bool Default() const { return default_; }
  void SetDefault(bool isDefault);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool cancel) { cancel_ = cancel; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { modalResult_ = result; }
  void SetOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }

  // Presses the button.
  virtual void Click();

  void Paint(TCanvas& canvas) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool DialogKey(std::uint16_t key, bool focused) override;
  void DoEnter() override;
  void DoExit() override;

  AccessibleRole Role() const override { return AccessibleRole::PushButton; }
  std::string AccessibleText() const override { return WithoutAccelerator(caption_); }
  AccessibleStates States() const override;
  std::span<const AccessibleAction> Actions() const override;
  bool DoAction(AccessibleAction action) override;

 protected:
  bool Focusable() const override { return true; }
  // The face inside the frame and bevel, and the area on it the caption goes in: the face
  // itself, or while the button is held down the face one pixel right and down.
  virtual void PaintFace(TCanvas& canvas, const TRect& face, const TRect& area);
  // Draws the caption centred on `area`, etched while disabled; returns where its text went.
  TRect PaintCaption(TCanvas& canvas, const TRect& area, int textLeft);
  // The dotted mark around the caption while the button has the focus.
  void PaintFocusMark(TCanvas& canvas, const TRect& text, const TRect& face);
  // The heavy frame of the button Enter presses: the focused button, else the default one.
  bool ShowsDefault() const;

 private:
  void Repaint(bool pressed);

  std::string caption_;
  bool default_ = false;
  bool cancel_ = false;
  TModalResult modalResult_ = mrNone;
  TNotifyEvent onClick_;
  bool tracking_ = false;  // the left button went down on it and is still down
  bool pressed_ = false;   // drawn held down
};

}  // namespace platform
