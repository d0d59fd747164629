#pragma once

// A headless sway of the test's own, with XWayland: the X server a Wayland desktop gives X
// clients. sway refuses to run as root, so as root everything here runs as nobody.

#include "tests/e2e/user_session.h"
#include "tests/support/dismissal_moves.h"

#include <functional>

namespace e2e {

class SwayTest : public ::testing::Test {
 protected:
  static constexpr int kScreenWidth = 1024;
  static constexpr int kScreenHeight = 768;

  void SetUp() override;
  void TearDown() override;

  // A command line run as the unprivileged user in a bare environment of this desktop: its
  // runtime folder, XWayland's display and sway's socket, and with `wayland` the compositor's.
  std::vector<std::string> AsUser(const std::vector<std::string>& argv, bool wayland) const;
  // Starts a program as that user; it goes at TearDown.
  Child& Start(const std::vector<std::string>& argv, const std::string& log, bool wayland);
  // Runs a program as that user and waits for it; true when it succeeded.
  bool Run(const std::vector<std::string>& argv, bool wayland, milliseconds bound = 10s);
  // The desktop's background where no client covers it: swaybg's solid colour.
  static constexpr std::uint32_t kBackground = 0xFF00FF;
  // What a column band of the screen shows: the desktop's background where nothing covers it,
  // and pixels drawn (neither black nor the background).
  struct Look {
    int background = 0;
    int drawn = 0;
  };
  static Look LookAt(const Shot& shot, int fromX, int toX);

  // The program under test, as an X client of XWayland only, or with `wayland` as a client of
  // the compositor too (which it then takes for its saver).
  Child& StartTrelvo(const std::vector<std::string>& args, bool wayland = false);
  // The tests' own virtual pointer (tests/wayland_pointer/) with these arguments, run to its
  // end; true when the compositor had every event.
  bool Pointer(std::vector<std::string> args);
  // Input that ends the saver: a move of that pointer in four steps, each just within the
  // dismissal distance, over it as a whole even where the first only tells where the pointer
  // is; and a key typed through the compositor.
  bool MoveInSteps() {
    const std::string step = std::to_string(test::kJustWithin);
    return Pointer({"move", step, "0", step, "0", step, "0", step, "0"});
  }
  bool TypeKey() { return Run({"wtype", "-s", "100", "a"}, true); }
  // A keyboard and a pointer on the seat, which a headless one lacks, as a desktop has them
  // from before any program starts: virtual ones that do nothing and stay until TearDown.
  void HoldKeyboardAndPointer();

  // The program's window covering the screen, once XWayland maps it; None if it ends first.
  Window WaitForFullScreenWindow(Child& program, milliseconds bound = 10s);
  // A shown top-level window of the program that `wanted` picks; None if it ends first.
  Window WaitForWindow(Child& program,
                       const std::function<bool(Window, const XWindowAttributes&)>& wanted,
                       milliseconds bound = 10s);
  // What the compositor shows, read back by grim: the whole layout at the sharpest output's
  // scale, or one output (by its name) in its own pixels.
  std::optional<Shot> Screen(const std::string& output = "");
  // Success when `program` stays up for at least `minimum` and the screen changes at least
  // twice meanwhile; grim may be slow on a loaded machine, so the changes may take up to
  // `bound`.
  ::testing::AssertionResult KeepsDrawing(Child& program, milliseconds minimum,
                                          milliseconds bound = 10s);
  // Where the program's copy lies, for commands that start it themselves.
  const std::filesystem::path& Program() const { return session_.Program(); }
  // What a program started so far has written, by the name of its log.
  std::string LogOf(const std::string& log) const { return session_.LogOf(log); }
  // A file in the test's folder, which the unprivileged user may write.
  std::filesystem::path InBase(const std::string& name) const { return session_.InBase(name); }

  // The compositor's socket by its full path, for a client in the test's own process.
  std::filesystem::path WaylandSocket() const { return session_.Runtime() / wayland_; }

  // The test's own connection to XWayland.
  Display* X() const { return display_; }
  // Closes it, before a test ends the compositor and XWayland with it: Xlib ends a process
  // whose server goes away under it.
  void CloseX();
  // Ends the compositor (and so XWayland), the test's connection to XWayland closed first.
  void EndCompositor();

 private:
  // The session's variables a program gets: X's and sway's, and with `wayland` the compositor's.
  std::vector<std::string> Environment(bool wayland) const;

  UserSession session_;
  std::string displayName_;
  std::string wayland_;
  std::string swaysock_;
  Display* display_ = nullptr;
  Child* compositor_ = nullptr;
};

}  // namespace e2e
