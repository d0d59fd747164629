#pragma once

#include "platform/controls/bit_btn.h"
#include "platform/controls/form.h"
#include "platform/controls/label.h"
#include "platform/controls/spin_edit.h"
#include "platform/core/published.h"

namespace Cfg {

// The settings dialog. Its speed control holds the current speed in both modes: the saver
// window reads it each time it is shown.
class TCfgFrm : public platform::TForm {
 public:
  static constexpr std::string_view kClassName = "TCfgFrm";

  using TForm::TForm;

  std::string_view ClassName() const override { return kClassName; }
  std::string_view DescriptionName() const override { return "cfg_frm.form"; }

  // The components of cfg_frm.form this class reaches, and the handlers it names.
#define TRELVO_CFG_FRM_PUBLISHED(FIELD, HANDLER) \
  FIELD(platform::TLabel, Label3)                \
  FIELD(platform::TSpinEdit, spnSpeed)           \
  FIELD(platform::TBitBtn, btnOK)                \
  FIELD(platform::TBitBtn, btnCancel)            \
  FIELD(platform::TBitBtn, btnTest)              \
  HANDLER(FormCreate)                            \
  HANDLER(btnOKClick)                            \
  HANDLER(btnCancelClick)                        \
  HANDLER(btnTestClick)
  TRELVO_PUBLISHED(TRELVO_CFG_FRM_PUBLISHED)
#undef TRELVO_CFG_FRM_PUBLISHED
};

extern TCfgFrm* CfgFrm;

}  // namespace Cfg
