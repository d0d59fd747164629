#include "platform/controls/label.h"

#include <algorithm>

#include "platform/base/exception.h"
#include "platform/controls/form.h"
#include "platform/core/property_table.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/text_wrap.h"

namespace platform {

TLabel::TLabel(TComponent* owner) : TControl(owner) {}

const description::PropertyTable& TLabel::Properties() const {
  using P = description::Published<TLabel>;
  using description::PropertyReader;
  static const description::PropertyTable table(
      &TControl::Properties(), {
                                   P::String("Caption", &TLabel::SetCaption),
                                   P::Choice<TAlignment>("Alignment", &TLabel::SetAlignment,
                                                         {{"taLeftJustify", taLeftJustify},
                                                          {"taRightJustify", taRightJustify},
                                                          {"taCenter", taCenter}}),
                                   P::Boolean("WordWrap", &TLabel::SetWordWrap),
                                   P::Custom("FocusControl",
                                             [](TLabel& label, const PropertyReader& r) {
                                               label.focusControlNamed_ = {
                                                   std::string(r.Identifier()),
                                                   std::string(r.File()), r.Line()};
                                             }),
                               });
  return table;
}

void TLabel::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  fitDue_ = true;
  Invalidate();
  NameChangedNow();
  if (focusControl_) focusControl_->NameChangedNow();
}

void TLabel::Loaded() {
  TControl::Loaded();
  if (focusControlNamed_.name.empty()) return;
  TComponent* named = Owner() ? Owner()->FindComponent(focusControlNamed_.name) : nullptr;
  auto* control = dynamic_cast<TControl*>(named);
  if (!control)
    throw EDescriptionError(focusControlNamed_.file, focusControlNamed_.line,
                            "FocusControl names no control " + focusControlNamed_.name);
  focusControl_ = control;
  focusControlNamed_ = {};
}

void TLabel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  Invalidate();
}

void TLabel::SetWordWrap(bool wrap) {
  wordWrap_ = wrap;
  Invalidate();
}

void TLabel::ChangeScale(int m, int d) {
  TControl::ChangeScale(m, d);
  fitDue_ = true;
}

TLabel::Room TLabel::LineRoom(TCanvas& canvas, std::string_view line) const {
  const TRect ink = canvas.TextInk(line);
  return Room{std::max(0, -ink.left), std::max(canvas.TextWidth(line), ink.right)};
}

void TLabel::FitContent() {
  if (!fitDue_) return;
  fitDue_ = false;
  if (wordWrap_ || !Parent()) return;
  TCanvas& canvas = Parent()->Canvas();
  canvas.SetFont(Font());
  const Room room = LineRoom(canvas, caption_);
  const int width = std::max(Width(), room.before + room.after);
  const int height = std::max({Height(), canvas.TextHeight(), canvas.TextInk(caption_).bottom});
  if (width == Width() && height == Height()) return;
  const int grown = width - Width();
  const int left = alignment_ == taRightJustify ? Left() - grown
                   : alignment_ == taCenter     ? Left() - grown / 2
                                                : Left();
  SetBounds(left, Top(), width, height);
}

void TLabel::Paint(TCanvas& canvas) {
  // Shown already when it changed: the box it grows to is painted in the next pass.
  const TRect before = BoundsRect();
  FitContent();
  if (BoundsRect() != before) return;
  canvas.SetFont(Font());
  std::vector<std::string_view> lines;
  if (wordWrap_)
    lines = WrapText(canvas, caption_, Width());
  else
    lines.push_back(caption_);
  const int lineHeight = canvas.TextHeight();
  int y = 0;
  for (std::string_view line : lines) {
    const Room room = LineRoom(canvas, line);
    int x = alignment_ == taRightJustify ? Width() - room.after
            : alignment_ == taCenter     ? room.before + (Width() - room.before - room.after) / 2
                                         : room.before;
    PaintControlText(canvas, x, y, line, Enabled(), Font().color);
    y += lineHeight;
  }
}

}  // namespace platform
