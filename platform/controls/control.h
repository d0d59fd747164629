#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/types.h"
#include "platform/core/accessible.h"
#include "platform/core/component.h"
#include "platform/graphics/font.h"

namespace platform {

class TCanvas;
class TForm;

// Text in a control's colour, or etched (a highlight under the shadow, a pixel down and right)
// when the control is disabled.
void PaintControlText(TCanvas& canvas, int x, int y, std::string_view text, bool enabled,
                      TColor color);

// A caption as a reader speaks it: without the mark before the letter of its accelerator
// ("&OK" is "OK"; "&&" is one "&").
std::string WithoutAccelerator(std::string_view caption);

enum class TMouseButton { Left, Right, Middle };

// A child of a form that draws itself on the form's canvas and takes the mouse and, when it
// can be focused, the keyboard. Coordinates are the parent's client pixels. It describes itself
// to assistive technology; each kind says its role and what it adds.
class TControl : public TComponent, public Accessible {
 public:
  static constexpr std::string_view kClassName = "TControl";

  explicit TControl(TComponent* owner);
  ~TControl() override;

  std::string_view ClassName() const override { return kClassName; }
  const description::PropertyTable& Properties() const override;
  bool SetParentComponent(TComponent& parent) override;

  TForm* Parent() const { return parent_; }
  void SetParent(TForm* parent);

  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
  void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
  void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
  void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
  void SetBounds(int left, int top, int width, int height);
  const TRect& BoundsRect() const { return bounds_; }
  // The control's own area, from (0, 0).
  TRect ClientRect() const { return TRect{0, 0, Width(), Height()}; }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order) { tabOrder_ = order; }
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool stop) { tabStop_ = stop; }

  // The parent's font unless the control was given one of its own.
  const TFont& Font() const;
  void SetFont(const TFont& font);

  // Whether the keyboard can come here: a focusable kind of control, visible and enabled on a
  // parent that is.
  bool CanFocus() const;
  // The parent's active control, on a parent that is active: the keyboard goes here.
  bool Focused() const;
  void SetFocus();

  // The control's look changed: it is painted again before the parent is next presented.
  void Invalidate();

  // Called by the parent form.
  virtual void Paint(TCanvas& canvas) = 0;  // origin at the control's top-left, clipped to it
  virtual void MouseDown(TMouseButton, TShiftState, int /*x*/, int /*y*/) {}
  virtual void MouseMove(TShiftState, int /*x*/, int /*y*/) {}
  virtual void MouseUp(TMouseButton, TShiftState, int /*x*/, int /*y*/) {}
  virtual void KeyDown(std::uint16_t& /*key*/, TShiftState) {}
  virtual void KeyUp(std::uint16_t& /*key*/, TShiftState) {}
  virtual void KeyPress(char& /*key*/) {}
  // A key the dialog answers (Enter, Esc, Space), offered first to the focused control and
  // then to the others; true when this control used it, as a button pressed by it.
  virtual bool DialogKey(std::uint16_t /*key*/, bool /*focused*/) { return false; }
  // The focus arrives or leaves, within the parent form.
  virtual void DoEnter() {}
  virtual void DoExit() {}
  // The parent's activation changed, which shows or hides the focus mark.
  virtual void FocusShown(bool) { Invalidate(); }
  // The parent is laid out at `m` / `d` of its scale: the bounds scale by their edges, so that
  // controls that meet go on meeting, and so does a font of the control's own.
  virtual void ChangeScale(int m, int d);
  // Sizes the control to what it shows, as its form is about to show: measuring text loads the
  // fonts, which a form that is never shown (the saver's dialog) never needs.
  virtual void FitContent() {}

  // What every control says of itself: its name is its text, its place the parent's.
  std::string AccessibleName() const override { return AccessibleText(); }
  AccessibleStates States() const override;
  TRect ScreenBounds() const override;
  bool TakeFocus() override;
  Accessible* AccessibleParent() const override;
  WindowId Window() const override;
  // Tells the driver's bridge, if there is one.
  void ValueChangedNow();
  void NameChangedNow();

 protected:
  // Only controls that take keyboard input can be focused.
  virtual bool Focusable() const { return false; }

 private:
  TForm* parent_ = nullptr;
  TRect bounds_;
  bool visible_ = true;
  bool enabled_ = true;
  int tabOrder_ = -1;
  bool tabStop_ = false;
  bool ownFont_ = false;
  TFont font_;
};

}  // namespace platform
