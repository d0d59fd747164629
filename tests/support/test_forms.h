#pragma once

#include <string>
#include <vector>

#include "platform/controls/application.h"
#include "platform/controls/form.h"

namespace test {

// A form that records what happens to it in a shared journal. The application constructs forms
// from their owner alone, so the journal and the tag are handed over just before.
class JournalForm : public platform::TForm {
 public:
  static inline std::vector<std::string>* nextJournal = nullptr;
  static inline std::string nextTag;

  explicit JournalForm(platform::TComponent* owner)
      : TForm(owner), journal_(*nextJournal), tag_(nextTag) {
    Note("constructed");
    SetClientWidth(100);
    SetClientHeight(80);
    SetOnCreate([this](platform::TObject*) { Note("create"); });
    SetOnShow([this](platform::TObject*) { Note("show"); });
    SetOnHide([this](platform::TObject*) { Note("hide"); });
    SetOnActivate([this](platform::TObject*) { Note("activate"); });
    SetOnDeactivate([this](platform::TObject*) { Note("deactivate"); });
  }
  void Note(const std::string& what) { journal_.push_back(tag_ + "." + what); }

 private:
  std::vector<std::string>& journal_;
  std::string tag_;
};

// Creates a JournalForm the way the program creates its forms: the first becomes main.
inline JournalForm* CreateJournalForm(platform::TApplication& app,
                                      std::vector<std::string>& journal, const std::string& tag) {
  JournalForm::nextJournal = &journal;
  JournalForm::nextTag = tag;
  // The reference outlives the form, as the global of a form's module does.
  static JournalForm* references[8];
  static int next = 0;
  JournalForm*& reference = references[next++ % 8];
  app.CreateForm(reference);
  return reference;
}

inline platform::TMsg Message(platform::WindowId window, std::uint16_t number) {
  platform::TMsg msg;
  msg.hwnd = window;
  msg.message = number;
  return msg;
}

}  // namespace test
