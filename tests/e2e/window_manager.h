#pragma once

// Real window managers on the test's private server: each test of a suite over them starts one
// and waits, bounded, until it manages windows.

#include "tests/e2e/settings_dialog_fixture.h"

#include <ostream>
#include <string>
#include <vector>

namespace e2e {

struct WindowManager {
  std::string name;
  // Its command line; `dir` is the test's folder, for a configuration file of the test's own.
  std::vector<std::string> (*command)(const std::string& dir);
};

// twm (the focus follows the pointer), openbox and xfwm4 (click to focus, new windows take the
// focus) and i3 (tiling, the focus follows the mouse).
const std::vector<WindowManager>& WindowManagers();

// Names the manager in failure messages, instead of its bytes.
void PrintTo(const WindowManager& manager, std::ostream* out);
// Prints a parameter as the manager's name in the tests' names.
std::string ManagerName(const ::testing::TestParamInfo<WindowManager>& info);

class ManagedDesktopTest : public SettingsDialogTest,
                           public ::testing::WithParamInterface<WindowManager> {
 protected:
  void SetUp() override;

  // Starts xmessage, which the manager frames and focuses, and waits until its window shows.
  Window StartMessage(const std::string& geometry);
  // Whether the window's WM_CLASS instance name is `name`.
  bool HasClass(Window window, const char* name);
  // The manager's windows and other clients': every mapped child of the root but `except`.
  std::vector<Window> MappedTopWindowsBut(Window except);

  Child* manager_ = nullptr;
};

}  // namespace e2e
