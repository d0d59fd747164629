#include "platform/controls/control.h"

#include <algorithm>

#include "platform/controls/application.h"
#include "platform/controls/font_properties.h"
#include "platform/controls/form.h"
#include "platform/core/property_table.h"
#include "platform/graphics/canvas.h"
#include "platform/runtime/scaling.h"

namespace platform {

void PaintControlText(TCanvas& canvas, int x, int y, std::string_view text, bool enabled,
                      TColor color) {
  if (enabled) {
    canvas.Font().color = color;
    canvas.TextOut(x, y, text);
    return;
  }
  canvas.Font().color = clBtnHighlight;
  canvas.TextOut(x + 1, y + 1, text);
  canvas.Font().color = clBtnShadow;
  canvas.TextOut(x, y, text);
}

std::string WithoutAccelerator(std::string_view caption) {
  std::string plain;
  plain.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    plain += caption[i];
  }
  return plain;
}

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  if (AccessibilityEvents* listener = AccessibilityListener()) listener->Destroyed(*this);
  if (parent_) parent_->RemoveControl(*this);
}

const description::PropertyTable& TControl::Properties() const {
  using P = description::Published<TControl>;
  static const description::PropertyTable table(
      &TComponent::Properties(), WithFontProperties<TControl>({
                                     P::Integer("Left", -32768, 32767, &TControl::SetLeft),
                                     P::Integer("Top", -32768, 32767, &TControl::SetTop),
                                     P::Integer("Width", 0, 32767, &TControl::SetWidth),
                                     P::Integer("Height", 0, 32767, &TControl::SetHeight),
                                     P::Boolean("Visible", &TControl::SetVisible),
                                     P::Boolean("Enabled", &TControl::SetEnabled),
                                     P::Integer("TabOrder", 0, 32767, &TControl::SetTabOrder),
                                     P::Boolean("TabStop", &TControl::SetTabStop),
                                 }));
  return table;
}

bool TControl::SetParentComponent(TComponent& parent) {
  auto* form = dynamic_cast<TForm*>(&parent);
  if (!form) return false;
  SetParent(form);
  return true;
}

void TControl::SetParent(TForm* parent) {
  if (parent == parent_) return;
  if (parent_) parent_->RemoveControl(*this);
  parent_ = parent;
  if (parent_) parent_->InsertControl(*this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  TRect bounds{left, top, left + std::max(width, 0), top + std::max(height, 0)};
  if (bounds == bounds_) return;
  // What the old bounds covered shows the form again.
  if (parent_) parent_->InvalidateRect(bounds_);
  bounds_ = bounds;
  Invalidate();
}

void TControl::ChangeScale(int m, int d) {
  const int left = MulDiv(bounds_.left, m, d);
  const int top = MulDiv(bounds_.top, m, d);
  SetBounds(left, top, MulDiv(bounds_.right, m, d) - left, MulDiv(bounds_.bottom, m, d) - top);
  if (!ownFont_) return;
  font_.height = MulDiv(font_.height, m, d);
  Invalidate();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (!visible && parent_ && parent_->ActiveControl() == this) parent_->SelectNext(true);
  if (parent_) parent_->InvalidateRect(bounds_);
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!enabled && parent_ && parent_->ActiveControl() == this) parent_->SelectNext(true);
  Invalidate();
}

const TFont& TControl::Font() const {
  return ownFont_ || !parent_ ? font_ : parent_->Font();
}

void TControl::SetFont(const TFont& font) {
  font_ = font;
  ownFont_ = true;
  Invalidate();
}

bool TControl::CanFocus() const {
  return Focusable() && visible_ && enabled_ && parent_ && parent_->Enabled();
}

bool TControl::Focused() const {
  return parent_ && parent_->Active() && parent_->ActiveControl() == this;
}

void TControl::SetFocus() {
  if (parent_ && CanFocus()) parent_->SetActiveControl(this);
}

void TControl::Invalidate() {
  if (parent_) parent_->InvalidateRect(bounds_);
}

AccessibleStates TControl::States() const {
  AccessibleStates states;
  states.enabled = enabled_ && (!parent_ || parent_->Enabled());
  states.visible = visible_ && parent_ && parent_->Visible();
  states.focusable = Focusable();
  states.focused = Focused();
  return states;
}

TRect TControl::ScreenBounds() const {
  if (!parent_) return bounds_;
  TRect client = parent_->ClientBounds();
  return TRect{client.left + bounds_.left, client.top + bounds_.top, client.left + bounds_.right,
               client.top + bounds_.bottom};
}

bool TControl::TakeFocus() {
  if (!CanFocus()) return false;
  SetFocus();
  return true;
}

Accessible* TControl::AccessibleParent() const {
  return parent_;
}

WindowId TControl::Window() const {
  return parent_ ? parent_->Handle() : 0;
}

void TControl::ValueChangedNow() {
  if (AccessibilityEvents* listener = AccessibilityListener()) listener->ValueChanged(*this);
}

void TControl::NameChangedNow() {
  if (AccessibilityEvents* listener = AccessibilityListener()) listener->NameChanged(*this);
}

}  // namespace platform
