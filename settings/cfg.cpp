#include "settings/cfg.h"

namespace Cfg {

TCfgFrm* CfgFrm = nullptr;

platform::TNotifyEvent TCfgFrm::FindHandler(std::string_view name) {
  return platform::FindPublished<TCfgFrm>(*this, name, {{"FormCreate", &TCfgFrm::FormCreate}});
}

// The speed starts at its default of 10 until the settings file is read here.
void TCfgFrm::FormCreate(platform::TObject*) {
  speed_ = 10;
}

}  // namespace Cfg
