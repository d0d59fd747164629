#include "tests/e2e/weston_fixture.h"

#include <signal.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/support/file_bytes.h"
#include "tests/support/png_pixels.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

constexpr milliseconds kWestonStartBound = 15s;
constexpr milliseconds kShotBound = 5s;
constexpr char kSocket[] = "weston";

using testing_support::ReadBytes;

}  // namespace

void WestonTest::SetUp() {
  ASSERT_TRUE(session_.Open("weston"));
  // A plain background of one colour, no panel, no on-screen keyboard, no animations that
  // would hold a window back from the screen.
  std::ofstream(session_.InBase("weston.ini")) << "[core]\n"
                                                  "idle-time="
                                               << idleSeconds_ << "\n"
                                               << "[shell]\n"
                                                  "background-color=0xffff00ff\n"
                                                  "panel-position=none\n"
                                                  "locking=false\n"
                                                  "animation=none\n"
                                                  "startup-animation=none\n"
                                                  "[input-method]\n"
                                                  "path=\n";
  fs::create_directories(session_.InBase("shots"));
  ASSERT_TRUE(session_.GiveAway());
  if (!UserSession::UserCanRun())
    GTEST_SKIP() << "the unprivileged user cannot run programs here: / is closed to them";

  compositor_ = &session_.Start(
      {"weston", "--backend=headless-backend.so", "--use-pixman",
       "--width=" + std::to_string(kScreenWidth), "--height=" + std::to_string(kScreenHeight),
       std::string("--socket=") + kSocket, "--config=" + session_.InBase("weston.ini").string(),
       "--debug"},
      "weston", {});
  ASSERT_TRUE(session_.WaitForCompositor(*compositor_, "weston", session_.Runtime() / kSocket,
                                         kWestonStartBound));
  // The background first, so that a screen without it is one a window covers.
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::optional<Shot> shot = Screen();
        return shot && shot->pixels.front() == kBackground;
      },
      kWestonStartBound))
      << "weston never painted its background";
}

void WestonTest::TearDown() {
  session_.Close(HasFailure());
}

std::vector<std::string> WestonTest::Environment() const {
  return {std::string("WAYLAND_DISPLAY=") + kSocket};
}

Child& WestonTest::Start(const std::vector<std::string>& argv, const std::string& log) {
  return session_.Start(argv, log, Environment());
}

Child& WestonTest::StartTrelvo(const std::vector<std::string>& args) {
  std::vector<std::string> argv{session_.Program().string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return Start(argv, "trelvo");
}

bool WestonTest::Run(const std::vector<std::string>& argv, milliseconds bound) {
  return session_.Run(argv, Environment(), bound);
}

// weston-screenshooter writes the screen, every output in its place, as a PNG named for the
// time into the folder it runs in: a folder of its own, emptied before each shot.
std::optional<Shot> WestonTest::Screen() {
  const fs::path folder = session_.InBase("shots");
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored))
    fs::remove(entry.path(), ignored);
  if (!Run({"env", "-C", folder.string(), "weston-screenshooter"}, kShotBound)) return std::nullopt;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    if (entry.path().extension() != ".png") continue;
    std::optional<testing_support::PngPixels> png =
        testing_support::DecodePng(ReadBytes(entry.path()));
    if (!png) return std::nullopt;
    Shot shot;
    shot.width = png->width;
    shot.height = png->height;
    const std::vector<std::uint8_t>& rgb = png->rgb;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
      shot.pixels.push_back(
          static_cast<std::uint32_t>(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]));
    return shot;
  }
  return std::nullopt;
}

// weston-debug's scene graph names each toplevel by its title, its position on the next line:
//   View 0 (role xdg_toplevel, ..., top-level window 'TITLE' of APP, ...):
//           position: (0, 0) -> (1024, 768)
std::optional<WestonTest::Placed> WestonTest::WindowPlace(const std::string& title) {
  const fs::path graph = session_.InBase("scene-graph.txt");
  std::error_code ignored;
  fs::remove(graph, ignored);
  if (!Run({"weston-debug", "-o", graph.string(), "scene-graph"})) return std::nullopt;
  std::istringstream lines(ReadBytes(graph));
  const std::string name = "top-level window '" + title + "'";
  for (std::string line; std::getline(lines, line);) {
    if (line.find(name) == std::string::npos || !std::getline(lines, line)) continue;
    Placed placed{};
    if (std::sscanf(line.c_str(), " position: (%d, %d) -> (%d, %d)", &placed.left, &placed.top,
                    &placed.right, &placed.bottom) == 4)
      return placed;
  }
  return std::nullopt;
}

void WestonTest::StopCompositor() {
  if (compositor_) kill(compositor_->Pid(), SIGTERM);
}

}  // namespace e2e
