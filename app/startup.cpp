#include "app/startup.h"

#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "app/command_line.h"
#include "app/identity.h"
#include "app/identity_reader.h"
#include "platform/controls/application.h"
#include "platform/description/loader.h"
#include "platform/graphics/bitmap_reader.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/runtime.h"
#include "platform/system/environment.h"
#include "resources/embedded.h"
#include "saver/scrn.h"
#include "settings/cfg.h"

namespace app {

Mode SelectMode() {
  return platform::ParamCount() >= 1 && platform::UpperCase(platform::ParamStr(1)) == "/S"
             ? Mode::Saver
             : Mode::Settings;
}

Mode RunMode(const CommandLine& commandLine) {
  if (commandLine.host) return Mode::Host;
  if (commandLine.hostConventions) return Mode::Settings;
  return SelectMode();
}

platform::DriverUse DriverUseFor(Mode mode) {
  switch (mode) {
    case Mode::Saver:
      return platform::DriverUse::Saver;
    case Mode::Host:
      return platform::DriverUse::HostWindow;
    case Mode::Settings:
      break;
  }
  return platform::DriverUse::Settings;
}

namespace {

// The saver's window first, so that it is the main window and the run ends with it.
void CreateSaverForms(platform::TApplication& application) {
  application.SetTitle(std::string(kSaverTitle));
  application.CreateForm(Scrn::ScrnFrm);
  application.CreateForm(Cfg::CfgFrm);
}

}  // namespace

int RunProgram(const TaskStartup& task, const OpenDriver& openDriver) {
  std::span<const std::string> args(task.args);
  const std::optional<std::string> hostWindow = platform::HostWindowName();
  const CommandLine commandLine =
      ParseCommandLine(args.empty() ? args : args.subspan(1),
                       hostWindow ? hostWindow->c_str() : nullptr, platform::ChooserCommandLine());
  // Answered even while another instance runs: they touch no window and no settings.
  switch (commandLine.action) {
    case Action::ShowHelp:
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    case Action::ShowVersion:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case Action::ShowIdentity:
      if (std::optional<std::string> text = IdentityText(RunningExecutableIdentity())) {
        std::fputs(text->c_str(), stdout);
        return 0;
      }
      std::fputs("trelvo: this executable carries no identity notes\n", stderr);
      return 1;
    case Action::Fail:
      std::fprintf(stderr, "trelvo: %s\n", commandLine.error.c_str());
      return 2;
    case Action::Run:
      break;
  }

  // Another instance runs: leave it alone, touch no window and no settings.
  if (task.hPrevInstance != 0) return 0;

  platform::SetCommandLine(task.args);
  // The first form created is the main form, so the order decides which window the run is.
  const Mode mode = RunMode(commandLine);
  std::string error;
  platform::Driver* driver = openDriver(DriverUseFor(mode), error);
  if (!driver) {
    std::fprintf(stderr, "trelvo: %s\n", error.c_str());
    return 1;
  }
  platform::RegisterResources(trelvo::resources::All());
  // The forms' descriptions are read by the floor above the forms, handed down here.
  platform::SetDescriptionLoader(&platform::description::LoadDescription);
  platform::TApplication application(*driver);
  application.SetIcon(platform::LoadBitmap(kIconResource));
  application.SetModuleName(std::string(kModuleName));

  switch (mode) {
    case Mode::Saver:
      CreateSaverForms(application);
      break;
    case Mode::Host:
      // The host owns the screen and the input: the saver's window is the host's, drawn in
      // and nothing more, and the run ends when the host stops it or the window goes.
      CreateSaverForms(application);
      Scrn::ScrnFrm->SetHostWindow(commandLine.host->id);
      break;
    case Mode::Settings:
      application.CreateForm(Cfg::CfgFrm);
      application.CreateForm(Scrn::ScrnFrm);
      break;
  }
  // Its own window covers the screen and takes all input while shown, as saver and as preview.
  if (mode != Mode::Host) Scrn::ScrnFrm->SetExclusiveInput(true);
  // The chooser that opened the dialog waits for it, below it.
  if (commandLine.owner != 0) Cfg::CfgFrm->SetOwnerWindow(commandLine.owner);
  // After the dialog has loaded the stored speed, and through the control, which clamps it.
  if (commandLine.speed) Cfg::CfgFrm->spnSpeed->SetValue(*commandLine.speed);
  application.Run();
  return 0;
}

}  // namespace app
