#pragma once

#include <string>

#include "platform/controls/control.h"

namespace platform {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A line of text on the form's colour. It never takes the focus. It may name the control it
// labels (FocusControl), which takes its caption as the name a reader speaks.
class TLabel : public TControl {
 public:
  static constexpr std::string_view kClassName = "TLabel";

  explicit TLabel(TComponent* owner);

  std::string_view ClassName() const override { return kClassName; }
  const description::PropertyTable& Properties() const override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  // Breaks the caption into lines at spaces (and at line feeds) to fit the width.
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wrap);
  TControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TControl* control) { focusControl_ = control; }
  // The description names the control, which may come after the label: it is found once all
  // of the description is read, and a name of no control is an error at the label's line.
  void Loaded() override;

  AccessibleRole Role() const override { return AccessibleRole::Label; }
  std::string AccessibleText() const override { return WithoutAccelerator(caption_); }

  void Paint(TCanvas& canvas) override;
  // Text does not scale quite as its box does (a face's hinting rounds each letter to whole
  // pixels), and a face's letters may reach past their advances (the left side bearing of an
  // "S"): a line that does not fit, ink and all, grows its box from the edge its alignment
  // keeps. It is measured when it is first shown or painted after its caption or its scale
  // changed, never as it scales: scaling loads no font.
  void ChangeScale(int m, int d) override;
  void FitContent() override;

 private:
  // The room the caption's line takes left of its pen (ink that reaches before it) and from
  // its pen on (its advance, or its ink where that reaches further).
  struct Room {
    int before = 0;
    int after = 0;
  };
  Room LineRoom(TCanvas& canvas, std::string_view line) const;

  std::string caption_;
  TAlignment alignment_ = taLeftJustify;
  bool wordWrap_ = false;
  bool fitDue_ = true;
  TControl* focusControl_ = nullptr;
  struct Named {
    std::string name;
    std::string file;
    int line = 0;
  };
  Named focusControlNamed_;  // as the description gave it, until found
};

}  // namespace platform
