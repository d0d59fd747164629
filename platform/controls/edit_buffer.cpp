#include "platform/controls/edit_buffer.h"

#include <algorithm>

namespace platform {

void EditBuffer::SetText(std::string_view text) {
  text_ = text;
  caret_ = anchor_ = text_.size();
}

void EditBuffer::SelectAll() {
  anchor_ = 0;
  caret_ = text_.size();
}

void EditBuffer::MoveTo(std::size_t position, bool extend) {
  caret_ = std::min(position, text_.size());
  if (!extend) anchor_ = caret_;
}

void EditBuffer::MoveLeft(bool extend) {
  // Without Shift a selection collapses to its start rather than moving past it.
  if (!extend && HasSelection()) return MoveTo(SelStart());
  MoveTo(caret_ == 0 ? 0 : caret_ - 1, extend);
}

void EditBuffer::MoveRight(bool extend) {
  if (!extend && HasSelection()) return MoveTo(SelEnd());
  MoveTo(caret_ + 1, extend);
}

void EditBuffer::RemoveSelection() {
  std::size_t start = SelStart();
  text_.erase(start, SelEnd() - start);
  caret_ = anchor_ = start;
}

void EditBuffer::Insert(char c) {
  RemoveSelection();
  text_.insert(caret_, 1, c);
  caret_ = anchor_ = caret_ + 1;
}

void EditBuffer::Backspace() {
  if (HasSelection()) return RemoveSelection();
  if (caret_ == 0) return;
  text_.erase(--caret_, 1);
  anchor_ = caret_;
}

void EditBuffer::Delete() {
  if (HasSelection()) return RemoveSelection();
  if (caret_ < text_.size()) text_.erase(caret_, 1);
}

}  // namespace platform
