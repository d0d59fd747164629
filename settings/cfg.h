#pragma once

#include "platform/core/form.h"

namespace Cfg {

// The settings dialog. In both modes it holds the current speed, which the saver reads at show.
class TCfgFrm : public platform::TForm {
 public:
  using TForm::TForm;

  std::string_view ClassName() const override { return "TCfgFrm"; }
  std::string_view DescriptionName() const override { return "cfg_frm.form"; }

  void FormCreate(platform::TObject* sender);
  int Speed() const { return speed_; }

  platform::TNotifyEvent FindHandler(std::string_view name) override;

 private:
  int speed_ = 10;
};

extern TCfgFrm* CfgFrm;

}  // namespace Cfg
