#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <climits>

#include "app/identity.h"
#include "app/identity_note.h"
#include "app/version.h"
#include "platform/runtime/digits.h"

namespace app {

namespace {

enum class Option { Root, WindowId, Speed, Help, Version, Identity };

struct OptionName {
  std::string_view name;
  Option option;
  bool takesValue;
};

// The single-dash spellings are the ones host programs have always passed to their savers.
constexpr std::array<OptionName, 9> kOptions = {{
    {"-root", Option::Root, false},
    {"--root", Option::Root, false},
    {"-window-id", Option::WindowId, true},
    {"--window-id", Option::WindowId, true},
    {"-speed", Option::Speed, true},
    {"--speed", Option::Speed, true},
    {"--help", Option::Help, false},
    {"--version", Option::Version, false},
    {"--identity", Option::Identity, false},
}};

// The option an argument names, and the value it carries after "=", if any.
struct Named {
  const OptionName* option = nullptr;
  std::optional<std::string_view> inlineValue;
};

Named Find(std::string_view arg) {
  for (const OptionName& candidate : kOptions) {
    if (arg == candidate.name) return {&candidate, std::nullopt};
    if (arg.size() > candidate.name.size() && arg.starts_with(candidate.name) &&
        arg[candidate.name.size()] == '=')
      return {&candidate, arg.substr(candidate.name.size() + 1)};
  }
  return {};
}

// An optional sign and decimal digits. A value past the range of int saturates, so that it
// clamps to the end of the speed range it lies beyond, as a smaller one would.
std::optional<int> ParseSpeed(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  const platform::DigitRun run = platform::ReadDigits(text, 10, 1ull + INT_MAX);
  if (text.empty() || run.length != text.size()) return std::nullopt;
  auto value = static_cast<long long>(run.value);
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Built by appending to one string: GCC 12 at -O3 misreads "'" + std::string as overlapping
// copies (-Wrestrict).
std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '\'';
  quoted += text;
  quoted += '\'';
  return quoted;
}

CommandLine Failed(std::string error) {
  CommandLine result;
  result.action = Action::Fail;
  result.error = std::move(error);
  result.hostConventions = true;
  return result;
}

constexpr std::string_view kWindowIdForm = "decimal, or hexadecimal after 0x";

// "/P" or "/C" in any case, with its window after a colon or as the next argument.
struct ChooserOption {
  char letter = 0;  // 'P' or 'C'; 0: none
  std::optional<std::string_view> window;
};

ChooserOption ReadChooserOption(std::span<const std::string> args) {
  const std::string_view first = args[0];
  if (first.size() < 2 || first[0] != '/') return {};
  const char letter = static_cast<char>(first[1] & ~0x20);
  if ((letter != 'P' && letter != 'C') || (first.size() > 2 && first[2] != ':')) return {};
  if (first.size() > 3) return {letter, first.substr(3)};
  if (first.size() == 2 && args.size() > 1) return {letter, args[1]};
  return {letter, std::nullopt};
}

CommandLine ParseChooserOption(const ChooserOption& option) {
  CommandLine result;
  std::optional<std::uint32_t> window;
  if (option.window) window = ParseWindowId(*option.window);
  if (option.letter == 'C') {
    // The dialog opens whatever the chooser passed; a window it cannot read owns nothing.
    if (window) result.owner = *window;
    return result;
  }
  if (!window)
    return Failed("/P needs the preview window's id (" + std::string(kWindowIdForm) + ")" +
                  (option.window ? ", not " + Quoted(*option.window) : std::string()));
  result.hostConventions = true;
  result.host = HostWindow{*window};
  return result;
}

}  // namespace

std::optional<std::uint32_t> ParseWindowId(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  const platform::DigitRun run = platform::ReadDigits(text, base, UINT32_MAX);
  if (text.empty() || run.length != text.size() || run.overflow || run.value == 0)
    return std::nullopt;
  return static_cast<std::uint32_t>(run.value);
}

CommandLine ParseCommandLine(std::span<const std::string> args, const char* screensaverWindow,
                             bool chooserOptions) {
  CommandLine result;
  if (args.empty()) return result;
  if (chooserOptions) {
    if (ChooserOption option = ReadChooserOption(args); option.letter != 0)
      return ParseChooserOption(option);
  }
  if (!Find(args[0]).option) return result;
  result.hostConventions = true;

  bool root = false;
  std::optional<std::uint32_t> windowId;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    Named named = Find(arg);
    if (!named.option) return Failed("unknown argument " + Quoted(arg) + " (see --help)");
    const OptionName& option = *named.option;
    std::optional<std::string_view> value = named.inlineValue;
    if (value && !option.takesValue) return Failed(std::string(option.name) + " takes no value");
    if (option.takesValue && !value) {
      if (i + 1 == args.size()) {
        return Failed(std::string(option.name) +
                      (option.option == Option::Speed
                           ? " needs a speed (a whole number, 1 to 10)"
                           : " needs a window id (" + std::string(kWindowIdForm) + ")"));
      }
      value = args[++i];
    }
    switch (option.option) {
      case Option::Help:
        result.action = Action::ShowHelp;
        return result;
      case Option::Version:
        result.action = Action::ShowVersion;
        return result;
      case Option::Identity:
        result.action = Action::ShowIdentity;
        return result;
      case Option::Root:
        root = true;
        break;
      case Option::WindowId:
        windowId = ParseWindowId(*value);
        if (!windowId)
          return Failed(std::string(option.name) + ": " + Quoted(*value) + " is not a window id (" +
                        std::string(kWindowIdForm) + ")");
        break;
      case Option::Speed:
        result.speed = ParseSpeed(*value);
        if (!result.speed)
          return Failed(std::string(option.name) + ": " + Quoted(*value) +
                        " is not a speed (a whole number, 1 to 10)");
        break;
    }
  }

  if (windowId) {
    result.host = HostWindow{*windowId};
  } else if (root) {
    result.host = HostWindow{};
    if (screensaverWindow && *screensaverWindow) {
      std::optional<std::uint32_t> id = ParseWindowId(screensaverWindow);
      if (!id)
        return Failed("XSCREENSAVER_WINDOW=" + Quoted(screensaverWindow) + " is not a window id (" +
                      std::string(kWindowIdForm) + ")");
      result.host->id = *id;
    }
  }
  return result;
}

std::string UsageText() {
  return std::string(kDisplayName) +
         ", a screen saver: an endless random walk of coloured lines.\n"
         "\n"
         "Usage: trelvo /S                       the saver, full screen (/s too); nothing after\n"
         "                                       /S is read\n"
         "       trelvo [-speed N]               the settings dialog; so does any other first\n"
         "                                       argument than those below (-help, -version)\n"
         "       trelvo -root [-speed N]         the saver in the window $XSCREENSAVER_WINDOW\n"
         "                                       names, else on the root window\n"
         "       trelvo -window-id ID [-speed N] the saver in window ID\n"
         "       trelvo --help | --version | --identity\n"
         "\n"
         "Options, read only when the first argument is one of them; a value also after '='.\n"
         "Host options, with one dash as hosts write them, or two:\n"
         "  -root, --root                  draw in the host's window, or on the root window\n"
         "  -window-id ID, --window-id ID  draw in window ID: decimal, or hexadecimal after 0x\n"
         "  -speed N, --speed N            speed 1 (slow) to 10 (fast) for this run, instead\n"
         "                                 of the one the settings dialog saved (Morvalen.INI\n"
         "                                 in $XDG_CONFIG_HOME, else ~/.config; 10 while none\n"
         "                                 is); alone, it opens the settings dialog at that\n"
         "                                 speed; after /S it is not read\n"
         "Other options, with two dashes only:\n"
         "  --help                         print this and exit\n"
         "  --version                      print the version and exit\n"
         "  --identity                     print the module name and description, and the\n"
         "                                 icon's size, read from the executable's own\n"
         "                                 " +
         std::string(kNoteSection) + " section, and exit\n";
}

std::string VersionText() {
  return "trelvo (" + std::string(kDisplayName) + ") " + std::string(kVersion) + "\n";
}

}  // namespace app
