#include "app/startup.h"

#include <cstdio>

#include "app/identity.h"
#include "platform/core/application.h"
#include "platform/core/resources.h"
#include "platform/graphics/bitmap_reader.h"
#include "platform/runtime/runtime.h"
#include "resources/embedded.h"
#include "saver/scrn.h"
#include "settings/cfg.h"

namespace app {

Mode SelectMode() {
  return platform::ParamCount() >= 1 && platform::UpperCase(platform::ParamStr(1)) == "/S"
             ? Mode::Saver
             : Mode::Settings;
}

int RunProgram(const TaskStartup& task, const OpenDriver& openDriver) {
  // Another instance runs: leave it alone, touch no window and no settings.
  if (task.hPrevInstance != 0) return 0;

  std::string error;
  platform::Driver* driver = openDriver(error);
  if (!driver) {
    std::fprintf(stderr, "trelvo: %s\n", error.c_str());
    return 1;
  }
  platform::SetCommandLine(task.args);
  platform::RegisterResources(trelvo::resources::All());
  platform::TApplication application(*driver);
  application.SetIcon(platform::LoadBitmap(kIconResource));

  // The first form created is the main form, so the order decides which window the run is.
  if (SelectMode() == Mode::Saver) {
    application.SetTitle(std::string(kSaverTitle));
    application.CreateForm(Scrn::ScrnFrm);
    application.CreateForm(Cfg::CfgFrm);
  } else {
    application.CreateForm(Cfg::CfgFrm);
    application.CreateForm(Scrn::ScrnFrm);
  }
  // The saver window covers the screen and takes all input while shown, in both modes.
  Scrn::ScrnFrm->SetExclusiveInput(true);
  application.Run();
  return 0;
}

}  // namespace app
