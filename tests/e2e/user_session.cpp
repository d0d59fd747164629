#include "tests/e2e/user_session.h"

#include <stdlib.h>

#include <cstdio>
#include <sstream>

#include "tests/e2e/unprivileged_user.h"
#include "tests/support/file_bytes.h"

namespace e2e {

namespace fs = std::filesystem;

using testing_support::ReadBytes;

namespace {

constexpr std::size_t kShownLogTail = 20000;

}  // namespace

::testing::AssertionResult UserSession::Open(const std::string& kind) {
  std::string pattern = (fs::temp_directory_path() / ("trelvo-" + kind + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return ::testing::AssertionFailure() << "no folder for the test";
  base_ = pattern;
  fs::create_directories(Runtime());
  fs::create_directories(Config());
  program_ = base_ / "trelvo";
  fs::copy_file(TRELVO_EXECUTABLE, program_);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult UserSession::GiveAway() {
  ::testing::AssertionResult given = GiveToUnprivileged(base_);
  // A runtime folder must be its user's alone.
  fs::permissions(Runtime(), fs::perms::owner_all);
  return given;
}

bool UserSession::UserCanRun() {
  return UnprivilegedCanRun();
}

void UserSession::Close(bool showLogs) {
  // The last started first, as a session ends: a compositor before the bus it is on.
  while (!children_.empty())
    children_.pop_back();
  if (base_.empty()) return;
  std::error_code ignored;
  if (showLogs) {
    for (const auto& entry : fs::directory_iterator(base_, ignored)) {
      if (entry.path().extension() != ".log") continue;
      // A protocol log may run to megabytes: its end tells what went wrong.
      std::string text = ReadBytes(entry.path());
      if (text.size() > kShownLogTail) text = "...\n" + text.substr(text.size() - kShownLogTail);
      if (!text.empty())
        std::fprintf(stderr, "---- %s\n%s", entry.path().filename().c_str(), text.c_str());
    }
  }
  fs::remove_all(base_, ignored);
  base_.clear();
}

std::vector<std::string> UserSession::AsUser(const std::vector<std::string>& argv,
                                             const std::vector<std::string>& env) const {
  std::vector<std::string> full{"HOME=" + base_.string(), "XDG_RUNTIME_DIR=" + Runtime().string(),
                                "XDG_CONFIG_HOME=" + Config().string()};
  full.insert(full.end(), env.begin(), env.end());
  return AsUnprivileged(full, argv);
}

Child& UserSession::Start(const std::vector<std::string>& argv, const std::string& log,
                          const std::vector<std::string>& env) {
  children_.push_back(Child::Start(AsUser(argv, env), {}, (base_ / (log + ".log")).string()));
  return *children_.back();
}

bool UserSession::Run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      milliseconds bound) {
  std::unique_ptr<Child> child =
      Child::Start(AsUser(argv, env), {}, (base_ / (argv[0] + ".log")).string());
  return child && child->WaitForExit(bound) == 0;
}

::testing::AssertionResult UserSession::WaitForCompositor(Child& compositor,
                                                          const std::string& name,
                                                          const fs::path& path,
                                                          milliseconds bound) {
  bool there = WaitUntil([&] { return fs::exists(path) || !compositor.Running(); }, bound);
  if (!compositor.Running())
    return ::testing::AssertionFailure() << name << " ended at start (exit code "
                                         << compositor.WaitForExit(0ms).value_or(-1) << ")";
  if (!there)
    return ::testing::AssertionFailure()
           << name << " did not start within " << bound.count() << " ms";
  return ::testing::AssertionSuccess();
}

std::string UserSession::LogOf(const std::string& log) const {
  return ReadBytes(base_ / (log + ".log"));
}

// The pixels of a binary PPM (P6, 8 bits), as grim writes it; nothing if it is not one.
std::optional<Shot> ParsePpm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  int width = 0;
  int height = 0;
  int maximum = 0;
  in >> magic >> width >> height >> maximum;
  if (magic != "P6" || width <= 0 || height <= 0 || maximum != 255) return std::nullopt;
  in.get();  // the one white space before the pixels
  std::size_t start = static_cast<std::size_t>(in.tellg());
  std::size_t count = static_cast<std::size_t>(width) * height;
  if (bytes.size() < start + 3 * count) return std::nullopt;
  Shot shot;
  shot.width = width;
  shot.height = height;
  shot.pixels.resize(count);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + start);
  for (std::size_t i = 0; i < count; ++i, p += 3)
    shot.pixels[i] = static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
  return shot;
}

::testing::AssertionResult ScreenShows(
    Child& program, const std::function<std::optional<Shot>()>& screen,
    const std::function<bool(const Shot&, std::string& seen)>& shows, milliseconds bound) {
  std::string seen = "no screenshot";
  bool shown = WaitUntil(
      [&] {
        if (!program.Running()) return true;
        std::optional<Shot> shot = screen();
        return shot && shows(*shot, seen);
      },
      bound);
  if (!program.Running())
    return ::testing::AssertionFailure()
           << "it ended with exit code " << program.WaitForExit(0ms).value_or(-1);
  if (!shown) return ::testing::AssertionFailure() << "not shown: " << seen;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult KeepsDrawing(Child& program,
                                        const std::function<std::optional<Shot>()>& screen,
                                        milliseconds minimum, milliseconds bound) {
  const auto start = std::chrono::steady_clock::now();
  std::optional<Shot> last = screen();
  int changes = 0;
  auto more = [&] {
    const auto now = std::chrono::steady_clock::now();
    return now < start + bound && (now < start + minimum || changes < 2);
  };
  while (last && more() && program.Running()) {
    std::optional<Shot> now = screen();
    if (now && now->pixels != last->pixels) ++changes;
    last = std::move(now);
  }
  if (!last) return ::testing::AssertionFailure() << "no screenshot";
  if (!program.Running())
    return ::testing::AssertionFailure()
           << "it did not stay up: exit code " << program.WaitForExit(0ms).value_or(-1);
  if (changes < 2) return ::testing::AssertionFailure() << "the walk does not go on";
  return ::testing::AssertionSuccess();
}

}  // namespace e2e
