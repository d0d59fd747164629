#include "settings/cfg.h"

#include "saver/scrn.h"
#include "settings/settings_file.h"

namespace Cfg {

TCfgFrm* CfgFrm = nullptr;

// Setting the control's value clamps it, so a stored speed out of range never reaches the saver.
void TCfgFrm::FormCreate(platform::TObject*) {
  spnSpeed->SetValue(LoadSpeed());
}

// A failed save throws before the dialog closes, so it stays open as it was.
void TCfgFrm::btnOKClick(platform::TObject*) {
  SaveSpeed(spnSpeed->Value());
  Close();
}

void TCfgFrm::btnCancelClick(platform::TObject*) {
  Close();
}

void TCfgFrm::btnTestClick(platform::TObject*) {
  Scrn::ScrnFrm->Show();
}

}  // namespace Cfg
