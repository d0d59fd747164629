#pragma once

// A headless weston of the test's own: a compositor with xdg toplevels but no layer shell, no
// seat (no input devices at all) and no XWayland. Started with its debug protocols, so that
// weston-screenshooter reads the screen back and weston-debug tells where each window lies.

#include "tests/e2e/user_session.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {

class WestonTest : public ::testing::Test {
 protected:
  static constexpr int kScreenWidth = 1024;
  static constexpr int kScreenHeight = 768;
  // The desktop's background where no window covers it.
  static constexpr std::uint32_t kBackground = 0xFF00FF;

  void SetUp() override;
  void TearDown() override;

  // Starts a program as the unprivileged user, a client of this weston; it goes at TearDown.
  Child& Start(const std::vector<std::string>& argv, const std::string& log);
  // The program under test, with no X display beside the compositor.
  Child& StartTrelvo(const std::vector<std::string>& args);
  // Runs a client as that user and waits for it; true when it succeeded.
  bool Run(const std::vector<std::string>& argv, milliseconds bound = 10s);
  // What weston shows, read back by weston-screenshooter.
  std::optional<Shot> Screen();
  // Where weston shows the toplevel of this title, in screen coordinates; nothing while it shows
  // none.
  struct Placed {
    int left, top, right, bottom;
    bool operator==(const Placed&) const = default;
    friend void PrintTo(const Placed& p, std::ostream* out) {
      *out << "(" << p.left << ", " << p.top << ") -> (" << p.right << ", " << p.bottom << ")";
    }
  };
  std::optional<Placed> WindowPlace(const std::string& title);
  // Ends the compositor, as a session's end does.
  void StopCompositor();
  // What a child has written so far, by the name of its log ("trelvo" for the program).
  std::string LogOf(const std::string& log) const { return session_.LogOf(log); }

  // How long weston waits without input before it puts its output to sleep; 0: never. Set
  // before SetUp.
  int idleSeconds_ = 0;

 private:
  std::vector<std::string> Environment() const;

  UserSession session_;
  Child* compositor_ = nullptr;
};

}  // namespace e2e
