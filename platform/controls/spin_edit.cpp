#include "platform/controls/spin_edit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/controls/application.h"
#include "platform/controls/form.h"
#include "platform/controls/label.h"
#include "platform/core/property_table.h"
#include "platform/core/timer.h"
#include "platform/graphics/canvas.h"
#include "platform/runtime/format_settings.h"
#include "platform/runtime/scaling.h"
#include "platform/runtime/str_to_int.h"

namespace platform {

namespace {

// A held arrow steps once, then again after a pause, then steadily.
constexpr std::uint16_t kRepeatDelayMs = 400;
constexpr std::uint16_t kRepeatIntervalMs = 100;

// A rectangle of the canvas in buffer coordinates, for narrowing its clip.
TRect OnBuffer(TCanvas& canvas, const TRect& rect) {
  TPoint o = canvas.Origin();
  return TRect{rect.left + o.x, rect.top + o.y, rect.right + o.x, rect.bottom + o.y};
}

// Judges one character by itself, not the text it would make. Something like 5-3 can therefore be
// typed, and Value() has to cope with text that is no number.
bool Accepted(char c) {
  if (c >= '0' && c <= '9') return true;
  if (c == '+' || c == '-' || c == DecimalSeparator()) return true;
  // Control characters edit the text, all but the carriage return.
  return static_cast<unsigned char>(c) < 0x20 && c != '\r';
}

}  // namespace

TSpinEdit::TSpinEdit(TComponent* owner) : TControl(owner) {
  SetTabStop(true);
  // The timer starts disabled and runs only while an arrow is held; MouseDown enables it.
  repeat_ = new TTimer(this);
  repeat_->SetEnabled(false);
  repeat_->SetOnTimer([this](TObject* sender) { Repeat(sender); });
  SetValue(0);
}

const description::PropertyTable& TSpinEdit::Properties() const {
  using P = description::Published<TSpinEdit>;
  static const description::PropertyTable table(
      &TControl::Properties(),
      {
          P::Integer("MinValue", std::numeric_limits<std::int32_t>::min(),
                     std::numeric_limits<std::int32_t>::max(), &TSpinEdit::SetMinValue),
          P::Integer("MaxValue", std::numeric_limits<std::int32_t>::min(),
                     std::numeric_limits<std::int32_t>::max(), &TSpinEdit::SetMaxValue),
          P::Integer("Increment", std::numeric_limits<std::int32_t>::min(),
                     std::numeric_limits<std::int32_t>::max(), &TSpinEdit::SetIncrement),
          // Applied in the order written, so it comes after the range it is clamped to.
          P::Integer("Value", std::numeric_limits<std::int32_t>::min(),
                     std::numeric_limits<std::int32_t>::max(), &TSpinEdit::SetValue),
      });
  return table;
}

// Equal limits mean no range: with both at 0, 12 stays 12, while with 0 and 10 it becomes 10. The
// parameter is 64 bits wide so that a sum beyond 32 bits arrives whole and is cut to the nearest
// 32-bit limit.
std::int32_t TSpinEdit::Clamped(std::int64_t value) const {
  if (minValue_ != maxValue_) value = std::clamp<std::int64_t>(value, minValue_, maxValue_);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Text that does not convert counts as minValue_. The result is not clamped, so during typing it
// may lie outside the range.
std::int32_t TSpinEdit::Value() const {
  return StrToInt(edit_.Text()).value_or(minValue_);
}

void TSpinEdit::SetValue(std::int32_t value) {
  SetText(std::to_string(Clamped(value)));
}

void TSpinEdit::SetText(std::string_view text) {
  edit_.SetText(text);
  Invalidate();
  Edited();
}

void TSpinEdit::Edited() {
  if (edit_.Text() == toldText_) return;
  toldText_ = edit_.Text();
  ValueChangedNow();
}

std::string TSpinEdit::AccessibleName() const {
  if (Parent())
    for (TControl* control : Parent()->Controls())
      if (auto* label = dynamic_cast<TLabel*>(control); label && label->FocusControl() == this)
        return label->AccessibleText();
  return {};
}

AccessibleValue TSpinEdit::ValueRange() const {
  return AccessibleValue{static_cast<double>(Value()), static_cast<double>(minValue_),
                         static_cast<double>(maxValue_), static_cast<double>(increment_)};
}

bool TSpinEdit::SetAccessibleValue(double value) {
  if (!States().enabled || !std::isfinite(value)) return false;
  SetValue(Clamped(std::llround(std::clamp(value, -1e12, 1e12))));
  return true;
}

std::span<const AccessibleAction> TSpinEdit::Actions() const {
  static constexpr AccessibleAction kActions[] = {AccessibleAction::Increment,
                                                  AccessibleAction::Decrement};
  return kActions;
}

bool TSpinEdit::DoAction(AccessibleAction action) {
  if (action == AccessibleAction::Press || !States().enabled || !Application) return false;
  const std::int32_t delta = action == AccessibleAction::Increment ? increment_ : -increment_;
  Application->Defer([this, delta] { Step(delta); });
  return true;
}

void TSpinEdit::Step(std::int32_t delta) {
  // Widened before adding, so stepping 2147483647 up by 1 gives 2147483648, which is clamped back,
  // instead of overflowing.
  SetValue(Clamped(std::int64_t{Value()} + delta));
}

void TSpinEdit::Repeat(TObject*) {
  if (held_ == Arrow::None) {
    repeat_->SetEnabled(false);
    return;
  }
  // The first tick comes after the long delay; from here on the short interval holds. While the
  // pointer is off the held arrow the ticks go on without stepping, so stepping resumes when it
  // returns.
  repeat_->SetInterval(kRepeatIntervalMs);
  if (heldInside_) Step(held_ == Arrow::Up ? increment_ : -increment_);
}

void TSpinEdit::DoEnter() {
  edit_.SelectAll();
  Invalidate();
}

void TSpinEdit::ChangeScale(int m, int d) {
  TControl::ChangeScale(m, d);
  buttonWidth_ = MulDiv(buttonWidth_, m, d);
  textMargin_ = MulDiv(textMargin_, m, d);
  if (Parent()) arrowScale_ = WholeScale(Parent()->PixelsPerInch());
  Invalidate();
}

void TSpinEdit::DoExit() {
  held_ = Arrow::None;
  selecting_ = false;
  repeat_->SetEnabled(false);
  std::int32_t value = Value();
  // The range is enforced on leaving, not at each key: with 10 to 20, the 1 on the way to 15 has
  // to stand, but a 5 left behind becomes 10.
  if (Clamped(value) != value) SetValue(value);
  Invalidate();
}

void TSpinEdit::KeyDown(std::uint16_t& key, TShiftState shift) {
  switch (key) {
    case vk::Up:
      Step(increment_);
      break;
    case vk::Down:
      Step(-increment_);
      break;
    case vk::Left:
      edit_.MoveLeft(shift.shift);
      break;
    case vk::Right:
      edit_.MoveRight(shift.shift);
      break;
    case vk::Home:
      edit_.MoveTo(0, shift.shift);
      break;
    case vk::End:
      edit_.MoveTo(edit_.Text().size(), shift.shift);
      break;
    case vk::Delete:
      edit_.Delete();
      break;
    default:
      return;
  }
  Invalidate();
  Edited();
}

void TSpinEdit::KeyPress(char& key) {
  if (!Accepted(key)) {
    key = 0;
    Application->GetDriver().Beep();
    return;
  }
  if (key == '\b') {
    edit_.Backspace();
  } else if (static_cast<unsigned char>(key) >= 0x20) {
    edit_.Insert(key);
  } else {
    return;  // other control characters change nothing
  }
  Invalidate();
  Edited();
}

TRect TSpinEdit::TextArea() const {
  return TRect{2, 2, std::max(2, Width() - 2 - buttonWidth_), Height() - 2};
}

TRect TSpinEdit::ArrowArea(Arrow arrow) const {
  int left = Width() - 2 - buttonWidth_;
  int middle = Height() / 2;
  return arrow == Arrow::Up ? TRect{left, 2, Width() - 2, middle}
                            : TRect{left, middle, Width() - 2, Height() - 2};
}

TSpinEdit::Arrow TSpinEdit::ArrowAt(int x, int y) const {
  if (ArrowArea(Arrow::Up).Contains(x, y)) return Arrow::Up;
  if (ArrowArea(Arrow::Down).Contains(x, y)) return Arrow::Down;
  return Arrow::None;
}

// The boundary between characters nearest to x.
std::size_t TSpinEdit::PositionAt(int x) {
  TCanvas& canvas = Parent()->Canvas();
  canvas.SetFont(Font());
  int target = x - TextArea().left - textMargin_ + scroll_;
  const std::string& text = edit_.Text();
  std::size_t best = 0;
  int bestDistance = std::abs(target);
  for (std::size_t i = 1; i <= text.size(); ++i) {
    int distance = std::abs(canvas.TextWidth(std::string_view(text).substr(0, i)) - target);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

void TSpinEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button != TMouseButton::Left) return;
  held_ = ArrowAt(x, y);
  if (held_ != Arrow::None) {
    heldInside_ = true;
    // The first step happens at once, and the timer supplies the later ones. The long delay is set
    // anew on each press because Repeat shortens it.
    Step(held_ == Arrow::Up ? increment_ : -increment_);
    repeat_->SetInterval(kRepeatDelayMs);
    repeat_->SetEnabled(true);
    return;
  }
  selecting_ = true;
  edit_.MoveTo(PositionAt(x), shift.shift);
  Invalidate();
}

void TSpinEdit::MouseMove(TShiftState, int x, int y) {
  if (held_ != Arrow::None) {
    // Tested against the arrow that was pressed, so sliding onto the other one does not reverse
    // the stepping. Only a crossing of the edge needs a repaint.
    bool inside = ArrowArea(held_).Contains(x, y);
    if (inside != heldInside_) Invalidate();
    heldInside_ = inside;
  } else if (selecting_) {
    edit_.MoveTo(PositionAt(x), true);
    Invalidate();
  }
}

void TSpinEdit::MouseUp(TMouseButton button, TShiftState, int, int) {
  if (button != TMouseButton::Left) return;
  if (held_ != Arrow::None) Invalidate();
  held_ = Arrow::None;
  selecting_ = false;
  repeat_->SetEnabled(false);
}

void TSpinEdit::PaintArrow(TCanvas& canvas, Arrow arrow) {
  TRect area = ArrowArea(arrow);
  bool down = held_ == arrow && heldInside_;
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect(area);
  TRect face = canvas.DrawEdge(area, down ? TEdgeStyle::Pressed : TEdgeStyle::Raised);
  // A small solid triangle, 5 pixels at its base at the design's scale, pointing the way it
  // steps.
  int cx = face.left + face.Width() / 2 + (down ? 1 : 0);
  int cy = face.top + face.Height() / 2 + (down ? 1 : 0);
  canvas.Brush().SetColor(Enabled() ? clBtnText : clGrayText);
  const int rows = 3 * arrowScale_;
  for (int row = 0; row < rows; ++row) {
    int y = arrow == Arrow::Up ? cy - rows / 2 + row : cy + rows / 2 - row;
    canvas.FillRect(TRect{cx - row, y, cx + row + 1, y + 1});
  }
}

void TSpinEdit::Paint(TCanvas& canvas) {
  TRect face = canvas.DrawEdge(ClientRect(), TEdgeStyle::Sunken);
  canvas.Brush().SetColor(Enabled() ? clWindow : clBtnFace);
  canvas.FillRect(face);
  PaintArrow(canvas, Arrow::Up);
  PaintArrow(canvas, Arrow::Down);

  TRect area = TextArea();
  canvas.SetFont(Font());
  const std::string& text = edit_.Text();
  std::string_view view(text);
  auto widthTo = [&](std::size_t position) { return canvas.TextWidth(view.substr(0, position)); };
  // Keep the caret in sight as the text scrolls.
  const int visible = area.Width() - 2 * textMargin_;
  const int caretX = widthTo(edit_.Caret());
  if (caretX - scroll_ > visible) scroll_ = caretX - visible;
  if (caretX < scroll_) scroll_ = caretX;
  if (widthTo(text.size()) - scroll_ < visible)
    scroll_ = std::max(0, widthTo(text.size()) - visible);

  const int x = area.left + textMargin_ - scroll_;
  const int height = canvas.TextHeight();
  const int y = area.top + (area.Height() - height) / 2;
  TCanvasScope clip(canvas, canvas.Origin(), OnBuffer(canvas, area));
  canvas.Font().color = Enabled() ? clWindowText : clGrayText;
  canvas.TextOut(x, y, text);
  if (!Focused()) return;
  if (edit_.HasSelection()) {
    int from = x + widthTo(edit_.SelStart());
    int to = x + widthTo(edit_.SelEnd());
    canvas.Brush().SetColor(clHighlight);
    canvas.FillRect(TRect{from, y, to, y + height});
    TCanvasScope selection(canvas, canvas.Origin(),
                           OnBuffer(canvas, TRect{from, y, to, y + height}));
    canvas.Font().color = clHighlightText;
    canvas.TextOut(x, y, text);
  }
  canvas.Brush().SetColor(clWindowText);
  canvas.FillRect(TRect{x + caretX, y, x + caretX + 1, y + height});
}

}  // namespace platform
