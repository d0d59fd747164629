#pragma once

// A headless mutter of the test's own (Debian 12's mutter 43, as GNOME's compositor is) with
// virtual monitors side by side (two unless the test says otherwise), on a private session bus,
// with or without its XWayland. mutter has no layer shell; input comes through its remote-desktop
// interface (the tests' own tests/remote_desktop/). mutter alone cannot show its screen to a client
// (the screenshot interface is GNOME Shell's, the screencast one needs PipeWire): where it shows
// the program's windows comes from its own debug log of where it places and shows each window.

#include "tests/e2e/user_session.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {

class MutterTest : public ::testing::Test {
 protected:
  static constexpr int kMonitorWidth = 1024;
  static constexpr int kMonitorHeight = 768;

  void SetUp() override;
  void TearDown() override;

  // Starts a program as the unprivileged user, a client of this mutter (and with `x11` of its
  // XWayland too, where there is one); it goes at TearDown.
  Child& Start(const std::vector<std::string>& argv, const std::string& log, bool x11 = true);
  Child& StartTrelvo(const std::vector<std::string>& args, const std::string& log = "trelvo");
  // Runs a client as that user and waits for it; true when it succeeded.
  bool Run(const std::vector<std::string>& argv, milliseconds bound = 10s);
  // The tests' own remote-desktop input, run to its end; true when mutter had every event.
  bool Input(std::vector<std::string> args);
  // A pointer on the seat, moved onto the first monitor, as a desktop has it from before any
  // program starts; it stays until TearDown. False when it never came.
  bool HoldPointer();

  // Where mutter last placed each window it shows, by its own name for the window (W0, W1...),
  // as its debug log tells.
  struct Placed {
    int left, top, width, height;
    bool operator==(const Placed&) const = default;
    friend void PrintTo(const Placed& p, std::ostream* out) {
      *out << p.width << "x" << p.height << " at (" << p.left << ", " << p.top << ")";
    }
  };
  std::map<std::string, Placed> ShownWindows() const;

  std::string LogOf(const std::string& log) const { return session_.LogOf(log); }
  std::filesystem::path InBase(const std::string& name) const { return session_.InBase(name); }
  // Whether mutter has an XWayland, and its display.
  const std::string& XDisplay() const { return xDisplay_; }

  // Gives the first monitor a whole scale through mutter's display configuration interface, as
  // GNOME's settings do; mutter, without fractional scaling, then lays its monitors out in their
  // pixels. False when mutter refused it.
  bool SetScale(int scale);

  // With mutter's XWayland, as GNOME runs it, and the monitors' sizes: set before SetUp.
  bool withX11_ = false;
  std::vector<std::string> monitors_{"1024x768", "1024x768"};

 private:
  std::vector<std::string> Environment(bool x11) const;
  // Whether a client owns `name` on mutter's bus.
  bool OwnsName(const std::string& name);

  UserSession session_;
  std::string wayland_;
  std::string xDisplay_;
};

}  // namespace e2e
