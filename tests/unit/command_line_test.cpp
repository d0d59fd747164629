/*
 * Runs argument lists through app::ParseCommandLine and compares the action, window, speed and
 * error line it returns. Most tests are tables: each row gives the arguments and the value of
 * XSCREENSAVER_WINDOW, and Check compares the whole result. ParseWindowId has a table of its own,
 * and the chooser options at the end have one that passes a third argument to switch them on. One
 * test ties the documentation to the parser, by extracting the option spellings from the manual
 * page and the usage text and trying each possible spelling.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <sstream>

#include "tests/support/file_bytes.h"

namespace {

using app::Action;

// The id that --root yields when the environment names no window.
constexpr std::uint32_t kRoot = app::HostWindow::kRoot;

// An empty host or speed means that the result must hold none, not that the row leaves it
// unchecked. The error text matters for Fail rows alone; elsewhere the error must be empty.
struct Case {
  std::vector<std::string> args;
  const char* screensaverWindow;
  Action action;
  bool hostConventions;
  std::optional<std::uint32_t> host;  // the window a host run draws in
  std::optional<int> speed;
  std::string error = "";  // Fail: a part of the line
};

void Check(const Case& c) {
  // Null and "" are different inputs, unset and set but empty, so the trace shows them
  // differently.
  SCOPED_TRACE(::testing::PrintToString(c.args) +
               " XSCREENSAVER_WINDOW=" + (c.screensaverWindow ? c.screensaverWindow : "(unset)"));
  app::CommandLine line = app::ParseCommandLine(c.args, c.screensaverWindow);
  EXPECT_EQ(line.action, c.action);
  EXPECT_EQ(line.hostConventions, c.hostConventions);
  // Copying the id into an optional lets one comparison cover both whether there is a window and
  // which one it is.
  std::optional<std::uint32_t> host;
  if (line.host) host = line.host->id;
  EXPECT_EQ(host, c.host);
  EXPECT_EQ(line.speed, c.speed);
  if (c.action == Action::Fail) {
    EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
    EXPECT_EQ(line.error.find('\n'), std::string::npos) << "one line: " << line.error;
  } else {
    EXPECT_EQ(line.error, "");
  }
}

TEST(CommandLine, AnythingButAHostOptionFirstKeepsItsOldMeaning) {
  // The mode of these comes from the first argument as ever: none is a host convention, even
  // when a host option follows.
  const Case cases[] = {
      {{}, nullptr, Action::Run, false, {}, {}},
      {{"/S"}, nullptr, Action::Run, false, {}, {}},
      {{"/s", "--root"}, "0x42", Action::Run, false, {}, {}},
      {{"/S", "--help"}, nullptr, Action::Run, false, {}, {}},
      {{"-S"}, nullptr, Action::Run, false, {}, {}},
      {{"/C", "--speed", "3"}, nullptr, Action::Run, false, {}, {}},
      {{"-h"}, nullptr, Action::Run, false, {}, {}},
      {{"-help"}, nullptr, Action::Run, false, {}, {}},
      {{"--HELP"}, nullptr, Action::Run, false, {}, {}},
      {{"--rooted"}, nullptr, Action::Run, false, {}, {}},
      {{"---root"}, nullptr, Action::Run, false, {}, {}},
      {{""}, nullptr, Action::Run, false, {}, {}},
  };
  for (const Case& c : cases)
    Check(c);
}

TEST(CommandLine, HostOptionsNameTheWindowAndTheSpeed) {
  // The word after -speed is taken as its value even when it starts with a dash, as -4 does.
  // Numbers too large for an int stop at INT_MAX or INT_MIN instead of failing, and a repeated
  // speed takes the last one. The environment supplies a window for --root alone, so --speed by
  // itself names none.
  const Case cases[] = {
      {{"-root"}, nullptr, Action::Run, true, kRoot, {}},
      {{"--root"}, nullptr, Action::Run, true, kRoot, {}},
      {{"--root"}, "", Action::Run, true, kRoot, {}},  // set but empty: as unset
      {{"--root"}, "0x1a00007", Action::Run, true, 0x1a00007, {}},
      {{"-root"}, "4194311", Action::Run, true, 4194311, {}},
      {{"-window-id", "0x400007"}, nullptr, Action::Run, true, 0x400007, {}},
      {{"--window-id", "0X2aBc"}, nullptr, Action::Run, true, 0x2abc, {}},
      {{"--window-id=77"}, nullptr, Action::Run, true, 77, {}},
      {{"-window-id=0x10"}, nullptr, Action::Run, true, 0x10, {}},
      // An explicit window wins over --root, in either order and over the environment.
      {{"--root", "--window-id", "9"}, "0x42", Action::Run, true, 9, {}},
      {{"-window-id", "9", "-root"}, "0x42", Action::Run, true, 9, {}},
      {{"--root", "--root"}, nullptr, Action::Run, true, kRoot, {}},
      // The speed as given; the control clamps it later like any value it takes.
      {{"--root", "--speed", "3"}, nullptr, Action::Run, true, kRoot, 3},
      {{"-speed", "7", "-root"}, nullptr, Action::Run, true, kRoot, 7},
      {{"--root", "--speed=0"}, nullptr, Action::Run, true, kRoot, 0},
      {{"--root", "-speed", "-4"}, nullptr, Action::Run, true, kRoot, -4},
      {{"--root", "-speed", "+4"}, nullptr, Action::Run, true, kRoot, 4},
      {{"--root", "--speed", "99999999999999999999"}, nullptr, Action::Run, true, kRoot, INT_MAX},
      {{"--root", "--speed", "-99999999999999999999"}, nullptr, Action::Run, true, kRoot, INT_MIN},
      {{"--root", "--speed", "3", "--speed", "5"}, nullptr, Action::Run, true, kRoot, 5},
      // No window named: the settings dialog, at the speed given.
      {{"--speed", "4"}, "0x42", Action::Run, true, {}, 4},
  };
  for (const Case& c : cases)
    Check(c);
}

TEST(CommandLine, HelpVersionAndIdentityEndTheReading) {
  // The first of these options wins, so "--version --help" shows the version. The rows with "junk"
  // need the environment to be examined after all arguments are read: looking it up on meeting
  // --root would report a fault before the later option was seen.
  const Case cases[] = {
      {{"--help"}, nullptr, Action::ShowHelp, true, {}, {}},
      {{"--version"}, nullptr, Action::ShowVersion, true, {}, {}},
      {{"--root", "--help"}, nullptr, Action::ShowHelp, true, {}, {}},
      {{"--version", "--help"}, nullptr, Action::ShowVersion, true, {}, {}},
      // Nothing after them is read, not even a fault; nor is the environment.
      {{"--help", "--bogus"}, nullptr, Action::ShowHelp, true, {}, {}},
      {{"--version", "--window-id"}, nullptr, Action::ShowVersion, true, {}, {}},
      {{"--root", "--version"}, "junk", Action::ShowVersion, true, {}, {}},
      {{"--identity"}, nullptr, Action::ShowIdentity, true, {}, {}},
      {{"-root", "--identity", "--bogus"}, "junk", Action::ShowIdentity, true, {}, {}},
      {{"--identity=yes"}, nullptr, Action::Fail, true, {}, {}, "--identity takes no value"},
  };
  for (const Case& c : cases)
    Check(c);
}

TEST(CommandLine, FaultsAreOneLineNamingWhatIsWrong) {
  // Messages quote the option as typed, with one dash or two, and the offending text in quotes.
  // The first fault ends the reading, so --bogus wins over a later --help. Host and speed stay
  // empty on failure, even when a valid --root came first.
  const Case cases[] = {
      {{"--window-id"}, nullptr, Action::Fail, true, {}, {}, "--window-id needs a window id"},
      {{"-window-id"}, nullptr, Action::Fail, true, {}, {}, "-window-id needs a window id"},
      {{"--window-id", "abc"}, nullptr, Action::Fail, true, {}, {}, "'abc' is not a window id"},
      {{"--window-id="}, nullptr, Action::Fail, true, {}, {}, "'' is not a window id"},
      {{"--window-id", "0"}, nullptr, Action::Fail, true, {}, {}, "'0' is not a window id"},
      {{"--root", "--window-id", "12x"}, "0x42", Action::Fail, true, {}, {}, "'12x'"},
      {{"--root"}, "window", Action::Fail, true, {}, {}, "XSCREENSAVER_WINDOW='window'"},
      {{"--root"}, "0", Action::Fail, true, {}, {}, "XSCREENSAVER_WINDOW='0'"},
      {{"--speed"}, nullptr, Action::Fail, true, {}, {}, "--speed needs a speed"},
      {{"--root", "--speed", "fast"}, nullptr, Action::Fail, true, {}, {}, "'fast' is not a speed"},
      {{"--root", "--speed", "3.5"}, nullptr, Action::Fail, true, {}, {}, "'3.5'"},
      {{"--root", "--speed", ""}, nullptr, Action::Fail, true, {}, {}, "'' is not a speed"},
      {{"--root", "--speed", "-"}, nullptr, Action::Fail, true, {}, {}, "'-' is not a speed"},
      {{"--root=1"}, nullptr, Action::Fail, true, {}, {}, "--root takes no value"},
      {{"--help=yes"}, nullptr, Action::Fail, true, {}, {}, "--help takes no value"},
      {{"--root", "/S"}, nullptr, Action::Fail, true, {}, {}, "unknown argument '/S'"},
      {{"--root", "--bogus", "--help"}, nullptr, Action::Fail, true, {}, {}, "'--bogus'"},
      {{"-root", "extra"}, nullptr, Action::Fail, true, {}, {}, "'extra'"},
  };
  for (const Case& c : cases)
    Check(c);
}

TEST(WindowId, DecimalOrHexadecimalAfter0xThat32BitsHold) {
  // Too large a value is refused here and not clamped as a speed is: 4294967296 cut to 32 bits
  // would become 0. The rows with a sign or a leading space rule out a plain strtoul, which
  // accepts them, and "010" rules out its base 0, which would read octal 8.
  const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
      {"1", 1},
      {"0x1", 1},
      {"0X1", 1},
      {"010", 10},  // decimal, not octal
      {"0x00ff", 0xff},
      {"0xDeadBeef", 0xdeadbeef},
      {"4294967295", 0xffffffff},
      {"0xffffffff", 0xffffffff},
      {"4294967296", std::nullopt},
      {"0x100000000", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"0", std::nullopt},
      {"0x0", std::nullopt},
      {"0x", std::nullopt},
      {"", std::nullopt},
      {"x10", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"0x5g", std::nullopt},
      {"ff", std::nullopt},
      {"$ff", std::nullopt},
  };
  for (const auto& [text, id] : cases)
    EXPECT_EQ(app::ParseWindowId(text), id) << "'" << text << "'";
}

TEST(CommandLine, UsageNamesEveryOptionAndVersionTheBuildsVersion) {
  std::string usage = app::UsageText();
  // These are substring searches, so "-root" is also found inside "--root". The exact set of
  // spellings is compared in the last test of this namespace.
  for (const char* option : {"/S", "-root", "-window-id", "-speed", "--help", "--version",
                             "--identity", "XSCREENSAVER_WINDOW", "0x"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  EXPECT_EQ(usage.back(), '\n');
  // TRELVO_VERSION must be a string literal, since it is joined to its neighbours at compile time.
  EXPECT_EQ(app::VersionText(), "trelvo (Quenmar Trelvo) " TRELVO_VERSION "\n");
}

// The option spellings a tag lists, as in "-window-id ID, --window-id ID": the first word of each
// item.
void AddSpellings(const std::string& tag, std::set<std::string>& spellings) {
  std::istringstream items(tag);
  // Splitting at commas leaves a space in front of the second item, which the stream extraction
  // below skips. An item with no word adds nothing.
  for (std::string item; std::getline(items, item, ',');) {
    std::istringstream words(item);
    std::string word;
    if (words >> word) spellings.insert(word);
  }
}

// The tags of the manual page's OPTIONS section (the line after each .TP), without their markup.
std::set<std::string> ManualPageSpellings(const std::string& page) {
  std::set<std::string> spellings;
  const std::size_t begin = page.find("\n.SH OPTIONS\n");
  // The search starts one past begin because the OPTIONS heading itself matches the pattern. If no
  // section follows, end is npos and substr takes the rest of the page.
  const std::size_t end = page.find("\n.SH ", begin + 1);
  if (begin == std::string::npos) return spellings;
  std::istringstream lines(page.substr(begin, end - begin));
  // Set at the bottom of the loop from the current line, so it holds for exactly the one line
  // after a .TP.
  bool tagFollows = false;
  for (std::string line; std::getline(lines, line);) {
    if (tagFollows) {
      // Removes the macro that opens the line. A tag such as .BI "\-speed " N ", \-\-speed " N
      // ends up as -speed N , --speed N once the markup is gone, and AddSpellings takes the first
      // word on each side of the comma.
      for (const char* macro : {".BR ", ".BI ", ".B "})
        if (line.starts_with(macro)) line.erase(0, std::string(macro).size());
      std::string plain;
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line.compare(i, 2, "\\f") == 0) {
          // Together with the loop's own increment this passes the backslash, the f and the font
          // letter.
          i += 2;  // a font change: \fB, \fI, \fP, \fR
        } else if (line.compare(i, 2, "\\-") == 0) {
          plain += '-';
          ++i;
        } else if (line[i] != '"') {
          plain += line[i];
        }
      }
      AddSpellings(plain, spellings);
    }
    tagFollows = line == ".TP";
  }
  return spellings;
}

// The tags of the usage's option lines: indented by two spaces, ending at the next two.
std::set<std::string> UsageSpellings(const std::string& usage) {
  std::set<std::string> spellings;
  std::istringstream lines(usage);
  // For "  --speed N  text" the search for two spaces starts after the indent and finds the gap
  // before the text, leaving "--speed N". Without such a gap find returns npos, and the count is
  // still large enough to take the rest of the line. Lines indented deeper do not match the
  // prefix.
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("  -")) AddSpellings(line.substr(2, line.find("  ", 2) - 2), spellings);
  return spellings;
}

// What the manual page and --help list is exactly what the program takes as an option: the host
// options with one dash or two, the others with two only ("-help" or "-version" first opens the
// settings dialog, as any other first argument does).
TEST(CommandLine, TheManualPageAndTheUsageListExactlyTheSpellingsTaken) {
  const std::string page = testing_support::ReadBytes(TRELVO_SOURCE_DIR "/data/trelvo.6.in");
  // Stops here, since an empty page would yield no spellings and report each option as
  // undocumented.
  ASSERT_FALSE(page.empty());
  const struct {
    const char* name;
    std::set<std::string> spellings;
  } documents[] = {{"trelvo.6", ManualPageSpellings(page)},
                   {"--help", UsageSpellings(app::UsageText())}};
  // Names without dashes. A new option has to be added here as well, or its documented spelling is
  // reported below as one the program does not have.
  const struct {
    const char* name;
    bool takesValue;
  } options[] = {{"root", false}, {"window-id", true}, {"speed", true},
                 {"help", false}, {"version", false},  {"identity", false}};
  for (const auto& document : documents) {
    SCOPED_TRACE(document.name);
    std::set<std::string> candidates;
    for (const auto& option : options) {
      for (const char* dashes : {"-", "--"}) {
        const std::string spelling = dashes + std::string(option.name);
        candidates.insert(spelling);
        std::vector<std::string> args = {spelling};
        // 7 is valid both as a window id and as a speed.
        if (option.takesValue) args.push_back("7");
        const app::CommandLine line = app::ParseCommandLine(args, nullptr);
        // hostConventions tells whether the parser took the first argument as an option. It must
        // agree with the document in both directions: --help is taken and listed, while -help is
        // not taken and must not be listed.
        EXPECT_EQ(line.hostConventions, document.spellings.count(spelling) == 1) << spelling;
        if (!line.hostConventions) {
          EXPECT_EQ(line.action, Action::Run) << spelling;
        }
      }
    }
    // The loop above tries known names only, so this catches a listed spelling that is none of
    // them.
    for (const std::string& spelling : document.spellings)
      EXPECT_EQ(candidates.count(spelling), 1u)
          << "an option the program does not have: " << spelling;
  }
}

}  // namespace

namespace {

// The host is the preview window given with /p and the owner the id given with /c, where 0 stands
// for none.
struct ChooserCase {
  std::vector<std::string> args;
  Action action;
  std::optional<std::uint32_t> host;
  std::uint32_t owner;
  std::string error = "";
};

TEST(CommandLine, TheWindowsChoosersPreviewAndConfigureOptions) {
  // The id may follow a colon or come as the next argument, in decimal or hexadecimal, and the
  // letter may have either case. A bad id is a fault for /p, which has nothing to draw in without
  // it, but for /c it just leaves the owner at 0.
  const ChooserCase cases[] = {
      {{"/p", "1234"}, Action::Run, 1234u, 0},
      {{"/P:5678"}, Action::Run, 5678u, 0},
      {{"/P", "0x1F"}, Action::Run, 0x1Fu, 0},
      {{"/c:4242"}, Action::Run, {}, 4242u},
      {{"/C", "77"}, Action::Run, {}, 77u},
      {{"/C"}, Action::Run, {}, 0},
      {{"/c:junk"}, Action::Run, {}, 0},  // the dialog opens whatever the chooser passed
      {{"/S"}, Action::Run, {}, 0},
      {{"/Pa"}, Action::Run, {}, 0},  // no chooser option: the settings dialog as ever
      {{"/p"}, Action::Fail, {}, 0, "/P needs the preview window's id"},
      {{"/p", "0"}, Action::Fail, {}, 0, "not '0'"},
      {{"/p:12x"}, Action::Fail, {}, 0, "not '12x'"},
  };
  for (const ChooserCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // The third argument switches the chooser options on; the next test leaves it out and expects
    // the same kind of arguments to name no window.
    app::CommandLine line = app::ParseCommandLine(c.args, nullptr, true);
    EXPECT_EQ(line.action, c.action);
    std::optional<std::uint32_t> host;
    if (line.host) host = line.host->id;
    EXPECT_EQ(host, c.host);
    EXPECT_EQ(line.owner, c.owner);
    // An empty expected text is found in any string, so this compares something for the Fail rows
    // alone.
    EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
  }
}

TEST(CommandLine, ChooserOptionsMeanNothingWhereThereIsNoChooser) {
  // With the options off, /p and /c are ordinary first arguments: the action is Run, and the ids
  // after them are not read.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/p", "1234"}, {"/P:5678"}, {"/c:4242"}}) {
    app::CommandLine line = app::ParseCommandLine(args, nullptr);
    EXPECT_EQ(line.action, Action::Run);
    EXPECT_FALSE(line.host);
    EXPECT_EQ(line.owner, 0u);
  }
}

}  // namespace
