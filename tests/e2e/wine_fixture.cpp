#include "tests/e2e/wine_fixture.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace e2e {

namespace {

constexpr const char* kLoader = "/usr/lib/wine/wine64";
constexpr milliseconds kPrefixBound = 60s;
constexpr milliseconds kServerEndBound = 10s;

#ifdef TRELVO_WINDOWS_SCR
constexpr const char* kScr = TRELVO_WINDOWS_SCR;
#else
constexpr const char* kScr = nullptr;
#endif

// This process's environment, for the helpers that make the prefix.
std::vector<std::string> OwnEnvironment() {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry)
    env.emplace_back(*entry);
  return env;
}

// A helper of the tests' own, built beside trelvo.scr. Without a Windows build there is none;
// the tests that need one skip before they ask.
std::string HelperProgram(const char* name) {
  if (!kScr) return {};
  return (std::filesystem::path(kScr).parent_path() / name).string();
}

std::vector<std::string> WithPrefix(std::vector<std::string> env, const std::string& prefix) {
  std::erase_if(env, [](const std::string& entry) {
    return entry.starts_with("WINEPREFIX=") || entry.starts_with("WINEDEBUG=");
  });
  env.push_back("WINEPREFIX=" + prefix);
  env.push_back("WINEDEBUG=-all");
  return env;
}

// Runs a helper to its end, its output in `log`; its exit code, nothing if it outlived `bound`.
std::optional<int> RunToEnd(const std::vector<std::string>& argv,
                            const std::vector<std::string>& env, const std::string& log,
                            milliseconds bound) {
  std::unique_ptr<Child> child = Child::Start(argv, env, log);
  if (!child) return std::nullopt;
  return child->WaitForExit(bound);
}

bool Contains(const std::string& path, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str().find(text) != std::string::npos;
}

// The Wine tests' own prefix beside the test command's, made once for the whole run by the
// first test that needs it (the lock orders them, should ctest not). A copy of the command's
// prefix is quick, but its server writes the registry to disk only now and then (every 30 s, and
// as it ends): a copy whose user.reg lacks the last key the command's set-up writes (unmanaged
// windows) holds less than the set-up did, and is made again from nothing instead.
std::string MakePrefix(const std::string& base, const std::string& log, std::string& error) {
  const std::string prefix = base + "-e2e";
  const std::string ready = prefix + "/.trelvo-e2e-ready";
  int lock = open((prefix + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0 || flock(lock, LOCK_EX) != 0) {
    error = "cannot lock " + prefix + ".lock";
    if (lock >= 0) close(lock);
    return {};
  }
  std::error_code ignored;
  if (!std::filesystem::exists(ready)) {
    std::vector<std::string> env = WithPrefix(OwnEnvironment(), prefix);
    env.push_back("WINEDLLOVERRIDES=mscoree,mshtml=");  // no offers to install these
    std::filesystem::remove_all(prefix, ignored);
    const std::string managed = "[Software\\\\Wine\\\\X11 Driver]";
    bool copied = RunToEnd({"cp", "-a", base, prefix}, env, log, kPrefixBound) == 0 &&
                  Contains(prefix + "/user.reg", managed) &&
                  Contains(prefix + "/user.reg", "\"Managed\"=\"N\"");
    if (!copied) {
      std::filesystem::remove_all(prefix, ignored);
      std::filesystem::create_directories(prefix, ignored);
      if (RunToEnd({kLoader, "wineboot", "-i"}, env, log, kPrefixBound) != 0)
        error = "wineboot could not make " + prefix;
      // No window manager runs in these tests: a managed window's end waits for one.
      if (error.empty() && RunToEnd({kLoader, "reg", "add", "HKCU\\Software\\Wine\\X11 Driver",
                                     "/v", "Managed", "/d", "N", "/f"},
                                    env, log, kPrefixBound) != 0)
        error = "cannot set unmanaged windows in " + prefix;
      // Its server writes the registry as it ends.
      RunToEnd({"wineserver", "-k"}, env, log, kServerEndBound);
      RunToEnd({"wineserver", "-w"}, env, log, kServerEndBound);
    }
    if (error.empty()) std::ofstream(ready) << "made\n";
  }
  close(lock);
  return error.empty() ? prefix : std::string();
}

std::string UserName() {
  if (const char* user = std::getenv("USER"); user && *user) return user;
  if (const passwd* entry = getpwuid(getuid())) return entry->pw_name;
  return "root";
}

}  // namespace

void WineTest::SetUp() {
  if (!kScr) GTEST_SKIP() << "no Windows build named (configure with -DTRELVO_WINDOWS_BUILD)";
  const char* base = std::getenv("WINEPREFIX");
  if (!base || !*base)
    GTEST_SKIP() << "no WINEPREFIX: the test command makes the prefix these tests copy";
  ASSERT_TRUE(std::filesystem::exists(kScr)) << kScr;
  XvfbTest::SetUp();
  if (HasFatalFailure()) return;
  std::string error;
  prefix_ = MakePrefix(base, TempDir() + "/prefix.log", error);
  ASSERT_FALSE(prefix_.empty()) << error << "\n" << LogOf("prefix");
  // Whatever an earlier run that died left of the prefix's processes.
  EndWine();
  std::error_code ignored;
  for (const std::string& path : {SettingsPath(), WindowsSettingsPath()})
    std::filesystem::remove_all(path, ignored);
  commandPath_ = TempDir() + "/host-commands";
  std::ofstream{commandPath_};
}

void WineTest::TearDown() {
  // The children are Wine processes of the prefix: they go with its server, before their X
  // server does.
  if (!prefix_.empty()) EndWine();
  XvfbTest::TearDown();
}

void WineTest::EndWine() {
  std::vector<std::string> env = ChildEnvironment();
  RunToEnd({"wineserver", "-k"}, env, TempDir() + "/wineserver.log", kServerEndBound);
  RunToEnd({"wineserver", "-w"}, env, TempDir() + "/wineserver.log", kServerEndBound);
}

bool WineTest::SetLogPixels(int pixelsPerInch) {
  return RunToEnd({kLoader, "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t",
                   "REG_DWORD", "/d", std::to_string(pixelsPerInch), "/f"},
                  ChildEnvironment(), TempDir() + "/reg.log", kPrefixBound) == 0;
}

std::optional<std::string> WineTest::SetSystemColor(const std::string& name,
                                                    const std::string& rgb) {
  const std::string key = "HKCU\\Control Panel\\Colors";
  const std::string log = TempDir() + "/reg-" + name + ".log";
  std::filesystem::remove(log);
  if (RunToEnd({kLoader, "reg", "query", key, "/v", name}, ChildEnvironment(), log, kPrefixBound) !=
      0)
    return std::nullopt;
  // "    ButtonFace    REG_SZ    245 245 245"
  std::ifstream in(log);
  std::optional<std::string> was;
  for (std::string line; std::getline(in, line);) {
    const auto type = line.find("REG_SZ");
    if (line.find(name) == std::string::npos || type == std::string::npos) continue;
    std::string value = line.substr(type + 6);
    value.erase(0, value.find_first_not_of(" \t"));
    value.erase(value.find_last_not_of(" \t\r") + 1);
    was = value;
  }
  if (!was || RunToEnd({kLoader, "reg", "add", key, "/v", name, "/t", "REG_SZ", "/d", rgb, "/f"},
                       ChildEnvironment(), TempDir() + "/reg.log", kPrefixBound) != 0)
    return std::nullopt;
  return was;
}

std::vector<std::string> WineTest::ChildEnvironment() const {
  return WithPrefix(XvfbTest::ChildEnvironment(), prefix_);
}

Child& WineTest::StartScr(const std::vector<std::string>& args) {
  std::vector<std::string> argv{kLoader, kScr};
  argv.insert(argv.end(), args.begin(), args.end());
  return StartOther(argv, "trelvo");
}

Child& WineTest::StartWindowsProgram(const std::string& program,
                                     const std::vector<std::string>& args, const std::string& log) {
  std::vector<std::string> argv{
      kLoader, (std::filesystem::path(kScr ? kScr : "").parent_path() / program).string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return StartOther(argv, log);
}

std::uint64_t WineTest::StartHost(int width, int height) {
  host_ = &StartOther({kLoader, HelperProgram("trelvo_preview_host.exe"), std::to_string(width),
                       std::to_string(height), "Z:" + commandPath_},
                      "host");
  std::uint64_t window = 0;
  WaitUntil([&] {
    for (const std::string& line : HostLines())
      if (line.starts_with("window ")) window = std::stoull(line.substr(7));
    return window != 0;
  });
  return window;
}

void WineTest::TellHost(const std::string& command) {
  std::ofstream(commandPath_, std::ios::app) << command << "\n";
}

std::vector<std::string> WineTest::HostLines() const {
  std::vector<std::string> lines;
  std::istringstream text(LogOf("host"));
  for (std::string line; std::getline(text, line);)
    lines.push_back(line);
  return lines;
}

bool WineTest::WaitForHostLine(const std::string& line, milliseconds bound) {
  return WaitUntil([&] { return std::ranges::count(HostLines(), line) > 0; }, bound);
}

std::string WineTest::SettingsPath() const {
  return prefix_ + "/drive_c/users/" + UserName() + "/AppData/Roaming/Morvalen.INI";
}

std::string WineTest::WindowsSettingsPath() const {
  return prefix_ + "/drive_c/windows/Morvalen.INI";
}

void WineTest::WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::optional<std::string> WineTest::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<Window> WineTest::ScrWindows(pid_t pid) {
  // Wine names a program's windows' class after its file.
  const std::string scrClass = std::string("trelvo.scr\0trelvo.scr\0", 22);
  std::vector<Window> windows = FindWindows([&](Window w) {
    if (Attributes(w).map_state != IsViewable || StringProperty(w, "WM_CLASS") != scrClass)
      return false;
    std::vector<long> owner = LongProperty(w, "_NET_WM_PID");
    return pid == 0 || (owner.size() == 1 && owner[0] == pid);
  });
  return windows;
}

Window WineTest::WaitForScrWindow(const std::function<bool(Window)>& accept, milliseconds bound,
                                  pid_t pid) {
  Window found = None;
  WaitUntil(
      [&] {
        for (Window w : ScrWindows(pid))
          if (accept(w)) {
            found = w;
            return true;
          }
        return false;
      },
      bound);
  return found;
}

bool WineTest::ReadyToStartWithCursorAt(int x, int y) {
  return RunToEnd({kLoader, HelperProgram("trelvo_start_wait.exe"), std::to_string(x),
                   std::to_string(y)},
                  ChildEnvironment(), TempDir() + "/start-wait.log", 20s) == 0;
}

bool WineTest::CoversScreen(Window window) {
  Geometry g = RootGeometry(window);
  return g.x == 0 && g.y == 0 && g.width == kScreenWidth && g.height == kScreenHeight;
}

}  // namespace e2e
