#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace app {

// The options host screen-saver programs on Linux pass, beside "/S" and settings mode:
//
//   -root, --root                 draw in the window $XSCREENSAVER_WINDOW names, else the root
//   -window-id ID, --window-id ID draw in window ID (decimal or 0x hexadecimal)
//   -speed N, --speed N           the speed for this run instead of the stored one
//   --help, --version, --identity (two dashes only: "-help" is not an option, so the settings)
//
// Where the system's screen-saver chooser starts savers (Windows), it passes its own options
// instead, and these come first:
//
//   /P ID, /P:ID    draw in the chooser's preview window ID (decimal), as -window-id does
//   /C:ID, /C ID    the settings dialog, owned by window ID; /C alone: unowned
//
// Value options also take "--name=value". A command line follows these conventions only when its
// first argument is one of them; any other command line keeps its meaning ("/S" first: saver,
// anything else: settings), so "/S --root" is a saver run and "-S" opens the settings.

enum class Action { Run, ShowHelp, ShowVersion, ShowIdentity, Fail };

// A window handed over by a host. X window ids are 32 bits on the wire, and 0 is no window.
struct HostWindow {
  static constexpr std::uint32_t kRoot = 0;
  std::uint32_t id = kRoot;  // kRoot: the root window of the default screen
};

struct CommandLine {
  Action action = Action::Run;
  std::string error;  // Fail: what is wrong, one line without the program's name
  // Whether the first argument is one of the options above; otherwise the mode is chosen from
  // the first argument as ever.
  bool hostConventions = false;
  std::optional<HostWindow> host;  // set: draw in a host's window
  std::uint32_t owner = 0;         // the window a settings dialog belongs to; 0 for none
  std::optional<int> speed;        // as given, clamped later like any value the control takes
};

// `args` leaves out the program itself. `screensaverWindow` is $XSCREENSAVER_WINDOW (nullptr
// when unset; empty counts as unset). The arguments are read left to right: --help, --version or
// --identity ends the reading, and so does the first fault. Beside --root, --window-id decides:
// a window named outright is the more precise request.
// `chooserOptions`: read the chooser's /P and /C too.
CommandLine ParseCommandLine(std::span<const std::string> args, const char* screensaverWindow,
                             bool chooserOptions = false);

// Decimal digits, or "0x" or "0X" and hexadecimal digits; nothing else, and never 0.
std::optional<std::uint32_t> ParseWindowId(std::string_view text);

// The text --help prints, ending in a newline.
std::string UsageText();
// The line --version prints, ending in a newline.
std::string VersionText();

}  // namespace app
