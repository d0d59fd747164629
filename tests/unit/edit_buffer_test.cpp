#include "platform/controls/edit_buffer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::EditBuffer;

// The text with the selection in brackets and the caret as '|', e.g. "1[2|]3".
// Built by appending: GCC's optimiser sees overlapping copies in inserts that have none.
std::string Show(const EditBuffer& edit) {
  const std::string& text = edit.Text();
  std::string shown;
  if (!edit.HasSelection())
    return shown.append(text, 0, edit.Caret()).append("|").append(text, edit.Caret());
  const std::size_t start = edit.SelStart();
  const std::size_t end = edit.SelEnd();
  const bool caretAtEnd = edit.Caret() == end;
  return shown.append(text, 0, start)
      .append(caretAtEnd ? "[" : "[|")
      .append(text, start, end - start)
      .append(caretAtEnd ? "|]" : "]")
      .append(text, end);
}

TEST(EditBuffer, KeyboardEditsAsAnEditFieldDoes) {
  struct Case {
    const char* what;
    std::function<void(EditBuffer&)> edit;
    const char* shown;
  };
  const Case cases[] = {
      {"set text puts the caret at the end", [](EditBuffer&) {}, "10|"},
      {"typing replaces everything selected",
       [](EditBuffer& e) {
         e.SelectAll();
         e.Insert('2');
         e.Insert('5');
       },
       "25|"},
      {"backspace removes the selection only",
       [](EditBuffer& e) {
         e.SelectAll();
         e.Backspace();
       },
       "|"},
      {"backspace at the start does nothing",
       [](EditBuffer& e) {
         e.MoveTo(0);
         e.Backspace();
       },
       "|10"},
      {"delete removes after the caret",
       [](EditBuffer& e) {
         e.MoveTo(0);
         e.Delete();
       },
       "|0"},
      {"delete at the end does nothing", [](EditBuffer& e) { e.Delete(); }, "10|"},
      {"left collapses a selection to its start",
       [](EditBuffer& e) {
         e.SelectAll();
         e.MoveLeft(false);
       },
       "|10"},
      {"right collapses a selection to its end",
       [](EditBuffer& e) {
         e.SelectAll();
         e.MoveRight(false);
       },
       "10|"},
      {"shift+left grows a selection from the caret", [](EditBuffer& e) { e.MoveLeft(true); },
       "1[|0]"},
      {"home with shift selects back to the start", [](EditBuffer& e) { e.MoveTo(0, true); },
       "[|10]"},
      {"moves stop at both ends",
       [](EditBuffer& e) {
         e.MoveRight(false);
         e.MoveTo(99);
         e.MoveLeft(false);
         e.MoveLeft(false);
         e.MoveLeft(false);
       },
       "|10"},
      {"typing in the middle",
       [](EditBuffer& e) {
         e.MoveTo(1);
         e.Insert('-');
       },
       "1-|0"},
  };
  for (const Case& c : cases) {
    EditBuffer edit;
    edit.SetText("10");
    c.edit(edit);
    EXPECT_EQ(Show(edit), c.shown) << c.what;
  }
}

}  // namespace
