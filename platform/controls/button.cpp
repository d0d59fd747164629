/*
 * Turns mouse, keyboard and accessibility input into one action, Click, and draws the button to
 * match. A left press starts tracking, moves while tracking switch the pressed look on and off,
 * and the release clicks only if tracking still holds. Losing the focus ends tracking. Which
 * button wears the heavy frame depends on the focus within the form, so a focus change repaints
 * the form's other buttons too.
 */
#include "platform/controls/button.h"

#include "platform/controls/application.h"
#include "platform/core/property_table.h"
#include "platform/graphics/canvas.h"

namespace platform {

TButton::TButton(TComponent* owner) : TControl(owner) {
  SetTabStop(true);
}

const description::PropertyTable& TButton::Properties() const {
  using P = description::Published<TButton>;
  // Built on the first call and shared by later ones; TControl's table is handed in as the base.
  static const description::PropertyTable table(
      &TControl::Properties(),
      {
          P::String("Caption", &TButton::SetCaption),
          P::Boolean("Default", &TButton::SetDefault),
          P::Boolean("Cancel", &TButton::SetCancel),
          P::Choice<TModalResult>("ModalResult", &TButton::SetModalResult,
                                  {{"mrNone", mrNone}, {"mrOk", mrOk}, {"mrCancel", mrCancel}}),
          P::Event("OnClick", &TButton::SetOnClick),
      });
  return table;
}

void TButton::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Invalidate();
  NameChangedNow();
}

AccessibleStates TButton::States() const {
  AccessibleStates states = TControl::States();
  states.isDefault = default_;
  return states;
}

std::span<const AccessibleAction> TButton::Actions() const {
  static constexpr AccessibleAction kActions[] = {AccessibleAction::Press};
  return kActions;
}

bool TButton::DoAction(AccessibleAction action) {
  // States() counts the form's enabled state too, so a button on a disabled form refuses the
  // press.
  if (action != AccessibleAction::Press || !States().enabled || !Application) return false;
  Application->Defer([this] { Click(); });
  return true;
}

void TButton::SetDefault(bool isDefault) {
  default_ = isDefault;
  // The heavy frame may move between this button and the focused one.
  if (Parent())
    for (TControl* control : Parent()->Controls())
      if (dynamic_cast<TButton*>(control)) control->Invalidate();
}

void TButton::Click() {
  // The modal result goes in first, so the handler can still replace it.
  if (modalResult_ != mrNone && Parent()) Parent()->SetModalResult(modalResult_);
  if (onClick_) onClick_(this);
}

bool TButton::ShowsDefault() const {
  // While the form is inactive, only the default flag counts. In an active form the frame follows
  // a focused button: with the focus on Cancel, a default OK loses it, and with the focus on a
  // control that is no button, OK has it back.
  if (!Parent() || !Parent()->Active()) return default_;
  if (Focused()) return true;
  return default_ && !dynamic_cast<TButton*>(Parent()->ActiveControl());
}

void TButton::DoEnter() {
  SetDefault(default_);  // repaints the buttons whose frame changes
}

void TButton::DoExit() {
  // Without this, a release after the focus has gone would still click.
  tracking_ = false;
  Repaint(false);
  SetDefault(default_);
}

void TButton::Repaint(bool pressed) {
  if (pressed == pressed_) return;
  pressed_ = pressed;
  Invalidate();
}

void TButton::MouseDown(TMouseButton button, TShiftState, int, int) {
  if (button != TMouseButton::Left) return;
  tracking_ = true;
  Repaint(true);
}

void TButton::MouseMove(TShiftState, int x, int y) {
  if (tracking_) Repaint(ClientRect().Contains(x, y));
}

// A click counts only if the button comes up over the button, as a change of mind is a move off
// it first.
void TButton::MouseUp(TMouseButton button, TShiftState, int x, int y) {
  if (button != TMouseButton::Left || !tracking_) return;
  // Tracking and the pressed look are settled before Click, since the handler it runs may change
  // the focus or the form.
  tracking_ = false;
  Repaint(false);
  if (ClientRect().Contains(x, y)) Click();
}

// A focused button takes Enter and Space for itself; Esc belongs to the cancel button wherever
// the focus is, that button included, so a box whose one button is both still closes on Esc.
bool TButton::DialogKey(std::uint16_t key, bool focused) {
  // A focused button needs no default flag for Enter, while an unfocused default button takes
  // Enter but not Space.
  const bool presses =
      (key == vk::Escape && cancel_) ||
      (focused ? key == vk::Return || key == vk::Space : key == vk::Return && default_);
  if (!presses) return false;
  Click();
  return true;
}

void TButton::Paint(TCanvas& canvas) {
  TRect rect = ClientRect();
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect(rect);
  if (ShowsDefault()) {
    canvas.Brush().SetColor(cl3DDkShadow);
    // The heavy frame takes one pixel off each side: 0, 0, 75, 25 leaves 1, 1, 74, 24 for the
    // bevel.
    canvas.FrameRect(rect);
    rect = TRect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  }
  TRect face = canvas.DrawEdge(rect, pressed_ ? TEdgeStyle::Pressed : TEdgeStyle::Raised);
  PaintFace(canvas, face,
            pressed_ ? TRect{face.left + 1, face.top + 1, face.right + 1, face.bottom + 1} : face);
}

void TButton::PaintFace(TCanvas& canvas, const TRect& face, const TRect& area) {
  canvas.SetFont(Font());
  int textLeft = area.left + (area.Width() - canvas.TextWidth(caption_)) / 2;
  PaintFocusMark(canvas, PaintCaption(canvas, area, textLeft), face);
}

void TButton::PaintFocusMark(TCanvas& canvas, const TRect& text, const TRect& face) {
  if (!Focused()) return;
  // Text at 20, 6, 50, 19 gets the mark 18, 5, 52, 20, cut to the face so that a long caption
  // cannot push it over the bevel.
  TRect mark{text.left - 2, text.top - 1, text.right + 2, text.bottom + 1};
  canvas.DrawFocusRect(Intersect(mark, face));
}

TRect TButton::PaintCaption(TCanvas& canvas, const TRect& area, int textLeft) {
  canvas.SetFont(Font());
  int width = canvas.TextWidth(caption_);
  int height = canvas.TextHeight();
  int top = area.top + (area.Height() - height) / 2;
  PaintControlText(canvas, textLeft, top, caption_, Enabled(), clBtnText);
  return TRect{textLeft, top, textLeft + width, top + height};
}

}  // namespace platform
