#pragma once

// The settings dialog of the real executable, driven as a user would: keys and clicks by
// xdotool at its buttons, whose places in its client area resources/cfg_frm.form fixes, and its
// file read back from the test's private folder.

#include "tests/e2e/settings_dialog_layout.h"
#include "tests/e2e/xvfb_fixture.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

class SettingsDialogTest : public XvfbTest {
 protected:
  using Point = DialogPoint;

  std::string SettingsPath() const { return TempDir() + "/config/Morvalen.INI"; }

  void WriteSettings(const std::string& bytes) {
    std::filesystem::create_directories(TempDir() + "/config");
    std::ofstream(SettingsPath(), std::ios::binary) << bytes;
  }
  std::optional<std::string> ReadSettings() const {
    std::ifstream in(SettingsPath(), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // Starts settings mode and waits for the dialog, framed by a window manager or not.
  Window StartDialog(const std::vector<std::string>& env = {}) {
    settings_ = &StartTrelvo({}, env);
    dialog_ = WaitForWindow(settings_->Pid(), [&](Window w) {
      return StringProperty(w, "_NET_WM_NAME") == "Trelvo Settings";
    });
    return dialog_;
  }
  // Until the dialog has the focus, keys may race its first paint or a manager's focus change.
  bool WaitForFocus(Window dialog) {
    return WaitUntil(
        [&] { return Attributes(dialog).map_state == IsViewable && HasFocus(dialog); });
  }
  // A click at a point of the dialog's client area, wherever a manager placed it.
  bool ClickAt(Point at) {
    Geometry g = RootGeometry(dialog_);
    return XdoTool(
        {"mousemove", std::to_string(g.x + at.x), std::to_string(g.y + at.y), "click", "1"});
  }
  // The preview: another window of the program, covering the screen.
  Window WaitForPreview(milliseconds bound = 10s) {
    return WaitForWindow(
        settings_->Pid(),
        [&](Window w) {
          Geometry g = RootGeometry(w);
          return w != dialog_ && g.width == kScreenWidth && g.height == kScreenHeight;
        },
        bound);
  }

  Child* settings_ = nullptr;
  Window dialog_ = None;
};

}  // namespace e2e
