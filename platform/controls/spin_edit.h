#pragma once

#include <cstdint>
#include <string>

#include "platform/controls/control.h"
#include "platform/controls/edit_buffer.h"

namespace platform {

class TTimer;

// An edit field for a whole number with up and down arrow buttons beside it.
//
// Typing takes digits, signs and the decimal separator; any other printable character is
// refused with a beep. Reading the value parses the text as typed, so a number out of range
// reads as typed and text that is no whole number reads as MinValue, until the focus leaves:
// then a value out of range is clamped and shown clamped. The arrows, Up and Down step by
// Increment, and setting the value, clamp to MinValue .. MaxValue (unless both are equal).
class TSpinEdit : public TControl {
 public:
  static constexpr std::string_view kClassName = "TSpinEdit";

  explicit TSpinEdit(TComponent* owner);

  std::string_view ClassName() const override { return kClassName; }
  const description::PropertyTable& Properties() const override;

  std::int32_t Value() const;
  void SetValue(std::int32_t value);
  std::int32_t MinValue() const { return minValue_; }
  void SetMinValue(int value) { minValue_ = value; }
  std::int32_t MaxValue() const { return maxValue_; }
  void SetMaxValue(int value) { maxValue_ = value; }
  std::int32_t Increment() const { return increment_; }
  void SetIncrement(int value) { increment_ = value; }

  const std::string& Text() const { return edit_.Text(); }
  void SetText(std::string_view text);
  // The selection, for whoever reads what a user would replace by typing.
  std::size_t SelStart() const { return edit_.SelStart(); }
  std::size_t SelLength() const { return edit_.SelEnd() - edit_.SelStart(); }

  void Paint(TCanvas& canvas) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(std::uint16_t& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void DoEnter() override;
  void DoExit() override;
  void ChangeScale(int m, int d) override;

  // Its name is the caption of the label that names it as its FocusControl.
  AccessibleRole Role() const override { return AccessibleRole::SpinButton; }
  std::string AccessibleName() const override;
  std::string AccessibleText() const override { return Text(); }
  bool HasValue() const override { return true; }
  AccessibleValue ValueRange() const override;
  bool SetAccessibleValue(double value) override;
  std::span<const AccessibleAction> Actions() const override;
  bool DoAction(AccessibleAction action) override;

 protected:
  bool Focusable() const override { return true; }

 private:
  enum class Arrow { None, Up, Down };
  // At the design's scale; they scale with the control.
  static constexpr int kButtonWidth = 15;
  static constexpr int kTextMargin = 2;

  std::int32_t Clamped(std::int64_t value) const;
  void Step(std::int32_t delta);
  TRect TextArea() const;
  TRect ArrowArea(Arrow arrow) const;
  Arrow ArrowAt(int x, int y) const;
  std::size_t PositionAt(int x);
  void PaintArrow(TCanvas& canvas, Arrow arrow);
  void Repeat(TObject*);
  // The text changed, maybe: the bridge hears of it once.
  void Edited();

  EditBuffer edit_;
  std::string toldText_;  // the text as the bridge last heard of it
  std::int32_t minValue_ = 0;
  std::int32_t maxValue_ = 0;
  std::int32_t increment_ = 1;
  Arrow held_ = Arrow::None;  // the arrow the left button went down on
  bool heldInside_ = false;
  bool selecting_ = false;  // the left button went down on the text
  int scroll_ = 0;          // how far the text is moved left to keep the caret in sight
  TTimer* repeat_ = nullptr;
  int buttonWidth_ = kButtonWidth;
  int textMargin_ = kTextMargin;
  int arrowScale_ = 1;  // pixels of the arrows' triangles a pixel of their design
};

}  // namespace platform
