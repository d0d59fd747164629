#pragma once

// The Windows build's trelvo.scr under Wine on the test's own X server. Every Wine test runs in
// one prefix of their own, "<WINEPREFIX>-e2e" beside the test command's, one test at a time
// (ctest's lock): the prefix holds the program's single-instance mutex and its settings file,
// and its server the desktop's foreground window, so two tests at once would meet there. Each
// test has the prefix's server to itself, ended at TearDown with every Wine process of it:
// Wine keeps a desktop's X windows in the server, and the next test has another X server.

#include "tests/e2e/xvfb_fixture.h"

#include <optional>
#include <string>
#include <vector>

namespace e2e {

class WineTest : public XvfbTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::vector<std::string> ChildEnvironment() const override;

  // Starts trelvo.scr with the arguments, its output in the log "trelvo".
  Child& StartScr(const std::vector<std::string>& args);
  // Starts another program of the Windows build's (beside trelvo.scr), its output in `log`.
  Child& StartWindowsProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& log);
  // The tests' stand-in for the system's chooser (tests/windows/preview_host_main.cpp), with a
  // window of that client size; its handle once it shows, 0 if it does not.
  std::uint64_t StartHost(int width, int height);
  Child* Host() const { return host_; }
  // A command for the host ("size W H", "destroy").
  void TellHost(const std::string& command);
  // The lines the host has printed so far.
  std::vector<std::string> HostLines() const;
  bool WaitForHostLine(const std::string& line, milliseconds bound = 10s);

  // The settings file in the user's roaming application data, and the one in the Windows
  // folder, read while the first does not exist.
  std::string SettingsPath() const;
  std::string WindowsSettingsPath() const;
  static void WriteFile(const std::string& path, const std::string& bytes);
  static std::optional<std::string> ReadFile(const std::string& path);

  // The top-level X windows of trelvo.scr's that are mapped now; of the one process with `pid`
  // when given (Wine names its Unix process in _NET_WM_PID).
  std::vector<Window> ScrWindows(pid_t pid = 0);
  Window WaitForScrWindow(const std::function<bool(Window)>& accept, milliseconds bound = 10s,
                          pid_t pid = 0);
  // Waits until a saver started next would find no other holding the program's lock and read
  // the cursor at (x, y) in Windows' coordinates, as Wine's server tells a Windows program
  // (tests/windows/start_wait_main.cpp); true once it would.
  bool ReadyToStartWithCursorAt(int x, int y);
  // Whether the window covers the whole screen.
  bool CoversScreen(Window window);

  const std::string& Prefix() const { return prefix_; }
  // The system's scale for the programs started from now on, as Display Settings sets it (the
  // prefix keeps it: a test that changes it sets 96 again before it ends); true when set.
  bool SetLogPixels(int pixelsPerInch);
  // One of the system's colours ("ButtonFace", "Window" ...) as "R G B", as Display Settings (or
  // a high-contrast theme) keeps it in the prefix, for the programs started from now on; the
  // value it had, nothing when it could not be read or set.
  std::optional<std::string> SetSystemColor(const std::string& name, const std::string& rgb);

 private:
  // Ends the prefix's server and with it every Wine process of the prefix, waiting for them.
  void EndWine();
  std::string prefix_;
  std::string commandPath_;
  Child* host_ = nullptr;
};

}  // namespace e2e
