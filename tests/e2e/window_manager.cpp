#include "tests/e2e/window_manager.h"

#include <X11/Xutil.h>

#include <fstream>

namespace e2e {

namespace {

constexpr milliseconds kManagerStartBound = 10s;

std::vector<std::string> Twm(const std::string& dir) {
  // Without a font it ends at start (in the C locale, or it warns of every charset the font
  // lacks); without the placement it waits for the user to place every new window by hand.
  std::ofstream(dir + "/twmrc") << "TitleFont \"fixed\"\nResizeFont \"fixed\"\nMenuFont \"fixed\"\n"
                                   "IconFont \"fixed\"\nIconManagerFont \"fixed\"\n"
                                   "UsePPosition \"on\"\nRandomPlacement\n";
  return {"env", "LC_ALL=C", "twm", "-f", dir + "/twmrc"};
}
std::vector<std::string> Openbox(const std::string&) {
  // Its configuration comes from XDG_CONFIG_HOME, the test's own and empty: the packaged one.
  return {"openbox"};
}
std::vector<std::string> Xfwm4(const std::string& dir) {
  // Its settings come over a session bus. Without one it would start one of its own, and an
  // accessibility bus, outside its process group, and they would outlive the test: it gets a
  // private one in its group instead, listening in the test's folder (the session's own
  // configuration would leave its socket in /tmp).
  const std::string config = dir + "/session-bus.conf";
  std::ofstream(config)
      << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)"
      << dir << R"(</listen>
  <auth>EXTERNAL</auth>
  <standard_session_servicedirs/>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
  return {"env", "NO_AT_BRIDGE=1", "dbus-run-session", "--config-file=" + config,
          "--",  "xfwm4",          "--compositor=off"};
}

std::vector<std::string> I3(const std::string& dir) {
  // A configuration of its own keeps away the first-run wizard and the bar.
  std::ofstream(dir + "/i3.config") << "# i3 config file (v4)\nfont pango:monospace 8\n";
  return {"i3", "-c", dir + "/i3.config"};
}

}  // namespace

const std::vector<WindowManager>& WindowManagers() {
  static const std::vector<WindowManager> managers{
      {"twm", Twm}, {"openbox", Openbox}, {"xfwm4", Xfwm4}, {"i3", I3}};
  return managers;
}

void PrintTo(const WindowManager& manager, std::ostream* out) {
  *out << manager.name;
}

std::string ManagerName(const ::testing::TestParamInfo<WindowManager>& info) {
  return info.param.name;
}

void ManagedDesktopTest::SetUp() {
  ASSERT_NO_FATAL_FAILURE(SettingsDialogTest::SetUp());
  manager_ = &StartOther(GetParam().command(TempDir()), GetParam().name);
  // Ready once it manages a window of ours: it marks it with WM_STATE. Taking the redirect or
  // naming an EWMH check window comes too early (openbox drops a map requested in between), so
  // the probe asks again until it is managed.
  Window probe = XCreateSimpleWindow(X(), Root(), 0, 0, 16, 16, 0, 0, 0);
  int polls = 0;
  bool ready = WaitUntil(
      [&] {
        if (!manager_->Running() || !LongProperty(probe, "WM_STATE").empty()) return true;
        if (polls++ % 20 == 0) {
          XMapWindow(X(), probe);
          XFlush(X());
        }
        return false;
      },
      kManagerStartBound);
  XDestroyWindow(X(), probe);
  XSync(X(), False);
  ASSERT_TRUE(manager_->Running())
      << GetParam().name << " ended at start (exit code " << manager_->WaitForExit(0ms).value_or(-1)
      << "; 127: not installed)";
  ASSERT_TRUE(ready) << GetParam().name << " managed no window within "
                     << kManagerStartBound.count() << " ms";
}

bool ManagedDesktopTest::HasClass(Window window, const char* name) {
  XClassHint hint{};
  bool has =
      XGetClassHint(X(), window, &hint) && hint.res_name && std::string(hint.res_name) == name;
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return has;
}

Window ManagedDesktopTest::StartMessage(const std::string& geometry) {
  StartOther({"xmessage", "-geometry", geometry, "another program"}, "xmessage");
  Window found = None;
  WaitUntil([&] {
    for (Window w : FindWindows([&](Window w) { return HasClass(w, "xmessage"); }))
      if (Attributes(w).map_state == IsViewable) found = w;
    return found != None;
  });
  return found;
}

std::vector<Window> ManagedDesktopTest::MappedTopWindowsBut(Window except) {
  std::vector<Window> found;
  for (Window w : Stacking())
    if (w != except && Attributes(w).map_state == IsViewable) found.push_back(w);
  return found;
}

}  // namespace e2e
