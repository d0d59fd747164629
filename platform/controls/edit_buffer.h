#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The text of a one-line edit field with its caret and selection, and the edits a keyboard
// makes. Positions count bytes; the text a user types here is one byte a character.
class EditBuffer {
 public:
  const std::string& Text() const { return text_; }
  // Replaces the text; the caret goes to its end and nothing is selected.
  void SetText(std::string_view text);

  std::size_t Caret() const { return caret_; }
  // The selection runs between the anchor and the caret; empty when they meet.
  std::size_t SelStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
  std::size_t SelEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
  bool HasSelection() const { return caret_ != anchor_; }

  void SelectAll();
  // Moves the caret; with `extend` the selection grows from where it was anchored.
  void MoveTo(std::size_t position, bool extend = false);
  void MoveLeft(bool extend);
  void MoveRight(bool extend);

  // Typing replaces the selection.
  void Insert(char c);
  // Backspace and Delete remove the selection, or the character before or after the caret.
  void Backspace();
  void Delete();

 private:
  void RemoveSelection();

  std::string text_;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
};

}  // namespace platform
