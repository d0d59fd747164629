#pragma once

#include "platform/controls/bit_btn.h"
#include "platform/controls/form.h"
#include "platform/controls/label.h"
#include "platform/controls/spin_edit.h"

namespace Cfg {

// The settings dialog. Its speed control holds the current speed in both modes: the saver
// window reads it each time it is shown.
class TCfgFrm : public platform::TForm {
 public:
  static constexpr std::string_view kClassName = "TCfgFrm";

  using TForm::TForm;

  std::string_view ClassName() const override { return kClassName; }
  std::string_view DescriptionName() const override { return "cfg_frm.form"; }
  const platform::PublishedMembers* Published() const override;

  platform::TLabel* Label3 = nullptr;
  platform::TSpinEdit* spnSpeed = nullptr;
  platform::TBitBtn* btnOK = nullptr;
  platform::TBitBtn* btnCancel = nullptr;
  platform::TBitBtn* btnTest = nullptr;

  void FormCreate(platform::TObject* sender);
  void btnOKClick(platform::TObject* sender);
  void btnCancelClick(platform::TObject* sender);
  void btnTestClick(platform::TObject* sender);
};

extern TCfgFrm* CfgFrm;

}  // namespace Cfg
