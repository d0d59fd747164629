// `cmake --install` into a temporary prefix: every file the desktop's screen-saver programs look
// for is where they look, and the executable carries its identity where tools read it.

#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/graphics/bitmap_reader.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/png_pixels.h"
#include "tests/support/test_environment.h"

// POSIX leaves it to programs to declare this variable. RunProgram hands it to each child, so
// children see the environment this test runs in.
extern char** environ;

namespace {

namespace fs = std::filesystem;

using testing_support::ReadBytes;

// Runs a program with its output and errors in `out` and waits, with a bound, for it to end.
int RunProgram(std::vector<std::string> args, const fs::path& out) {
  // The file actions run in the child in the order they are added. Descriptor 2 is copied from 1
  // only after 1 points at the file; the other way round, errors would go to the test's own
  // output.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // The pointers lead into the strings of `args`, which is taken by value: the characters are
  // writable, as the spawn call's type demands, and live until it returns.
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  // The spawn call finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The `p` form searches PATH for a name without a slash, such as "desktop-file-validate".
  // Failure comes back as a nonzero return value.
  int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  // A child without an exit code in time gives -1, as one that did not start does. Callers compare
  // with 0, so both count as failures.
  return test::WaitForExit(pid, std::chrono::seconds(60)).value_or(-1);
}

// The installed program takes its single-instance lock even to print its version: in a runtime
// folder of these tests' own, which goes with them.
class PrivateRuntime : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_.emplace("trelvo-install-runtime-");
    setenv("XDG_RUNTIME_DIR", folder_->Path().c_str(), 1);
  }
  void TearDown() override { folder_.reset(); }

 private:
  std::optional<testing_support::TempFolder> folder_;
};
[[maybe_unused]] ::testing::Environment* const kPrivateRuntime =
    ::testing::AddGlobalTestEnvironment(new PrivateRuntime);

// An executable's sections, read from its section headers as any ELF tool reads them.
struct Section {
  std::string name;
  Elf64_Shdr header;
};

std::vector<Section> ReadSections(const std::string& elf) {
  std::vector<Section> sections;
  Elf64_Ehdr header;
  if (elf.size() < sizeof header) return sections;
  std::memcpy(&header, elf.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
    return sections;
  if (header.e_shentsize != sizeof(Elf64_Shdr) ||
      header.e_shoff + std::size_t{header.e_shnum} * sizeof(Elf64_Shdr) > elf.size())
    return sections;
  auto sectionHeader = [&](std::size_t index) {
    Elf64_Shdr section;
    std::memcpy(&section, elf.data() + header.e_shoff + index * header.e_shentsize, sizeof section);
    return section;
  };
  Elf64_Shdr names = sectionHeader(header.e_shstrndx);
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr section = sectionHeader(i);
    if (section.sh_type != SHT_NOBITS && section.sh_offset + section.sh_size > elf.size()) continue;
    sections.push_back({elf.data() + names.sh_offset + section.sh_name, section});
  }
  return sections;
}

// The notes of the executable's note sections, by owner and type.
struct Note {
  std::string section;
  // Held without the NUL that ends it in the file.
  std::string owner;
  std::uint32_t type;
  // Raw bytes that may contain NULs, since one of the notes holds a whole PNG.
  std::string description;
};

std::vector<Note> ReadNotes(const std::string& elf) {
  std::vector<Note> notes;
  for (const Section& section : ReadSections(elf)) {
    if (section.header.sh_type != SHT_NOTE) continue;
    std::size_t at = section.header.sh_offset;
    const std::size_t end = section.header.sh_offset + section.header.sh_size;
    while (at + sizeof(Elf64_Nhdr) <= end) {
      Elf64_Nhdr note;
      std::memcpy(&note, elf.data() + at, sizeof note);
      at += sizeof note;
      const std::size_t ownerAt = at;
      const std::size_t descriptionAt = ownerAt + (note.n_namesz + 3) / 4 * 4;
      at = descriptionAt + (note.n_descsz + 3) / 4 * 4;
      if (at > end) break;
      notes.push_back(Note{section.name,
                           std::string(elf.data() + ownerAt, note.n_namesz ? note.n_namesz - 1 : 0),
                           note.n_type, std::string(elf.data() + descriptionAt, note.n_descsz)});
    }
  }
  return notes;
}

// A PNG file's pixels as 0x00BBGGRR colour values, rows top to bottom.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Gives a picture of 0 by 0 when the bytes do not decode, which the callers' size checks then
// report.
Picture DecodePng(const std::string& bytes) {
  Picture picture;
  std::optional<testing_support::PngPixels> png = testing_support::DecodePng(bytes);
  if (!png) return picture;
  picture.width = png->width;
  picture.height = png->height;
  const std::vector<std::uint8_t>& rgb = png->rgb;
  // Red goes into the lowest byte: the bytes 0x11, 0x22, 0x33 become 0x332211.
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    picture.pixels.push_back(rgb[i] | rgb[i + 1] << 8 | rgb[i + 2] << 16);
  return picture;
}

// The expected picture, taken from the source bitmap row by row in DecodePng's order, so that the
// two pixel vectors can be compared directly.
Picture TheIcon() {
  std::string text = ReadBytes(TRELVO_SOURCE_DIR "/resources/mainicon.bitmap");
  platform::TBitmap bitmap = platform::ReadBitmap(text, "mainicon.bitmap");
  Picture picture{bitmap.Width(), bitmap.Height(), {}};
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      picture.pixels.push_back(bitmap.Pixel(x, y));
  return picture;
}

// The keys of a desktop entry's [Desktop Entry] group.
std::map<std::string, std::string> DesktopEntry(const std::string& text) {
  std::map<std::string, std::string> keys;
  std::istringstream in(text);
  bool inGroup = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("[")) {
      // Any other group header switches collecting off, so a key of the same name in a later group
      // cannot replace one of this group.
      inGroup = line == "[Desktop Entry]";
    } else if (inGroup && !line.empty() && line[0] != '#') {
      // Splits at the first '=', so a value may contain more of them. Blanks are kept on both
      // sides, and a repeated key keeps its last value.
      std::size_t equals = line.find('=');
      if (equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return keys;
}

class InstallTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = testing_support::MakeTempFolder("trelvo-install-test-").string();
    ASSERT_FALSE(prefix_.empty());
    installed_ =
        RunProgram({CMAKE_COMMAND, "--install", TRELVO_BINARY_DIR, "--prefix", prefix_.string()},
                   prefix_ / "install.log") == 0;
  }
  static void TearDownTestSuite() { fs::remove_all(prefix_); }

  // A fatal failure here keeps the test's body from running, so a failed install shows its log
  // instead of a series of missing files.
  void SetUp() override { ASSERT_TRUE(installed_) << ReadBytes(prefix_ / "install.log"); }

  // Static because the suite's set-up runs before a fixture object exists.
  static inline fs::path prefix_;
  static inline bool installed_ = false;
};

TEST_F(InstallTest, EveryFileIsWhereTheHostsLookForIt) {
  // One copy, in the folder the hosts run their savers from (a host may check the real path of
  // what it runs), and a relative link to it on the PATH, which holds wherever the prefix is
  // moved.
  const fs::path saver = prefix_ / "libexec/xscreensaver/trelvo";
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(saver)));
  EXPECT_NE(fs::status(saver).permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(ReadBytes(saver), ReadBytes(TRELVO_EXECUTABLE));
  const fs::path link = prefix_ / "bin/trelvo";
  ASSERT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "../libexec/xscreensaver/trelvo");
  EXPECT_TRUE(fs::equivalent(link, saver));
  const fs::path out = prefix_ / "link-version.txt";
  EXPECT_EQ(RunProgram({link.string(), "--version"}, out), 0);
  EXPECT_EQ(ReadBytes(out), "trelvo (Quenmar Trelvo) " TRELVO_VERSION "\n");

  // The manual page, the licence and the changelog, compressed as the system's are.
  for (const char* path : {"share/man/man6/trelvo.6.gz", "share/doc/trelvo/changelog.gz"}) {
    SCOPED_TRACE(path);
    const std::string bytes = ReadBytes(prefix_ / path);
    ASSERT_GE(bytes.size(), 10u);
    EXPECT_EQ(bytes.substr(0, 2), "\x1f\x8b") << "gzip";
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << "no time stamp";
  }
  EXPECT_NE(ReadBytes(prefix_ / "share/doc/trelvo/copyright").find("License: Expat"),
            std::string::npos);
  EXPECT_EQ(ReadBytes(prefix_ / "share/xscreensaver/config/trelvo.xml"),
            ReadBytes(TRELVO_SOURCE_DIR "/data/trelvo.xml"));

  Picture icon = DecodePng(ReadBytes(prefix_ / "share/icons/hicolor/32x32/apps/trelvo.png"));
  Picture expected = TheIcon();
  EXPECT_EQ(icon.width, 32);
  EXPECT_EQ(icon.height, 32);
  EXPECT_EQ(icon.pixels, expected.pixels) << "the icon's own pixels";
}

TEST_F(InstallTest, TheDesktopEntryStartsTheInstalledSaverInTheHostsWindow) {
  std::map<std::string, std::string> entry =
      DesktopEntry(ReadBytes(prefix_ / "share/applications/screensavers/trelvo.desktop"));
  // The entry has to name the prefix given at install time, here a temporary folder unknown when
  // the tree was configured.
  const std::string saver = (prefix_ / "libexec/xscreensaver/trelvo").string();
  EXPECT_EQ(entry["Type"], "Application");
  EXPECT_EQ(entry["Name"], "Quenmar Trelvo");
  // The list is separated by semicolons. The one put in front lets the first item match like the
  // others, while a longer name that merely ends in "Screensaver" does not.
  EXPECT_NE((";" + entry["Categories"]).find(";Screensaver;"), std::string::npos);
  EXPECT_EQ(entry["TryExec"], saver);
  EXPECT_EQ(entry["Exec"], saver + " --root");
  EXPECT_EQ(entry["Icon"], "trelvo");
  // The entry gives a bare icon name, so the extension is added to find the file.
  EXPECT_TRUE(fs::exists(prefix_ / "share/icons/hicolor/32x32/apps" / (entry["Icon"] + ".png")));

  // What the host runs: the installed saver, with arguments it takes as a host run.
  std::istringstream exec(entry["Exec"]);
  // Splits at white space without handling quotes, which is enough because the temporary prefix
  // contains no blanks.
  std::vector<std::string> words;
  for (std::string word; exec >> word;)
    words.push_back(word);
  // Must be fatal: the lines below take words[0] and begin() + 1.
  ASSERT_FALSE(words.empty());
  std::vector<std::string> args(words.begin() + 1, words.end());
  app::CommandLine line = app::ParseCommandLine(args, nullptr);
  EXPECT_EQ(line.action, app::Action::Run) << line.error;
  EXPECT_TRUE(line.host.has_value());
  fs::path out = prefix_ / "version.txt";
  EXPECT_EQ(RunProgram({words[0], "--version"}, out), 0);
  // RunProgram puts errors into the same file, so a stray warning would fail this comparison too.
  EXPECT_EQ(ReadBytes(out), "trelvo (Quenmar Trelvo) " TRELVO_VERSION "\n");
}

TEST_F(InstallTest, TheSettingsEntryOpensTheDialogFromTheApplicationsMenu) {
  std::map<std::string, std::string> entry =
      DesktopEntry(ReadBytes(prefix_ / "share/applications/trelvo-settings.desktop"));
  const std::string saver = (prefix_ / "libexec/xscreensaver/trelvo").string();
  EXPECT_EQ(entry["Type"], "Application");
  EXPECT_EQ(entry["Name"], "Trelvo Settings");
  EXPECT_NE((";" + entry["Categories"]).find(";Settings;"), std::string::npos);
  EXPECT_EQ(entry.count("OnlyShowIn") + entry.count("NoDisplay") + entry.count("Hidden"), 0u)
      << "shown in every desktop's menu";
  EXPECT_EQ(entry["TryExec"], saver);
  // The installed program with no argument: the settings dialog.
  EXPECT_EQ(entry["Exec"], saver);
  EXPECT_EQ(entry["Icon"], "trelvo");
}

TEST_F(InstallTest, TheDesktopEntriesPassDesktopFileValidate) {
  for (const char* path : {"share/applications/screensavers/trelvo.desktop",
                           "share/applications/trelvo-settings.desktop"}) {
    SCOPED_TRACE(path);
    const fs::path entry = prefix_ / path;
    const fs::path out = prefix_ / "validate.txt";
    ASSERT_EQ(RunProgram({"desktop-file-validate", entry.string()}, out), 0) << ReadBytes(out);
    // Hints (such as a menu category beside the reserved one, which would put the saver in the
    // application menu) are advice; errors and warnings are faults.
    const std::string report = ReadBytes(out);
    EXPECT_EQ(report.find("error:"), std::string::npos) << report;
    EXPECT_EQ(report.find("warning:"), std::string::npos) << report;
  }
  EXPECT_NE((";" + DesktopEntry(ReadBytes(
                       prefix_ / "share/applications/screensavers/trelvo.desktop"))["OnlyShowIn"])
                .find(";MATE;"),
            std::string::npos);
}

TEST_F(InstallTest, TheExecutableCarriesItsNameDescriptionAndIcon) {
  const std::string png = ReadBytes(prefix_ / "share/icons/hicolor/32x32/apps/trelvo.png");
  std::map<std::uint32_t, std::string> ours;
  for (const Note& note : ReadNotes(ReadBytes(prefix_ / "libexec/xscreensaver/trelvo"))) {
    if (note.owner != "Trelvo") continue;
    EXPECT_EQ(note.section, ".note.trelvo");
    EXPECT_EQ(ours.count(note.type), 0u) << "one note of each type";
    ours[note.type] = note.description;
  }
  EXPECT_EQ(ours.size(), 3u);
  EXPECT_EQ(ours[0x10], "TRELVO");
  EXPECT_EQ(ours[0x11], "SCRNSAVE Quenmar Trelvo");
  EXPECT_EQ(ours[0x12], png) << "the icon as the PNG file installed beside it";
}

// `cmake --install --strip`, as a release is installed: the symbols and the debugging
// information go, the notes the program reads itself by stay, and it still runs.
TEST(StrippedInstall, DropsTheSymbolsAndKeepsTheNotes) {
  const fs::path prefix = testing_support::MakeTempFolder("trelvo-install-strip-").string();
  ASSERT_FALSE(prefix.empty());
  ASSERT_EQ(RunProgram({CMAKE_COMMAND, "--install", TRELVO_BINARY_DIR, "--prefix", prefix.string(),
                        "--strip"},
                       prefix / "install.log"),
            0)
      << ReadBytes(prefix / "install.log");
  const fs::path saver = prefix / "libexec/xscreensaver/trelvo";
  std::vector<std::string> names;
  for (const Section& section : ReadSections(ReadBytes(TRELVO_EXECUTABLE)))
    names.push_back(section.name);
  ASSERT_NE(std::find(names.begin(), names.end(), ".symtab"), names.end())
      << "the build itself keeps its symbols";
  names.clear();
  for (const Section& section : ReadSections(ReadBytes(saver)))
    names.push_back(section.name);
  for (const char* gone : {".symtab", ".debug_info", ".debug_line"})
    EXPECT_EQ(std::find(names.begin(), names.end(), gone), names.end()) << gone;
  EXPECT_NE(std::find(names.begin(), names.end(), ".note.trelvo"), names.end());
  const fs::path out = prefix / "identity.txt";
  EXPECT_EQ(RunProgram({(prefix / "bin/trelvo").string(), "--identity"}, out), 0) << ReadBytes(out);
  EXPECT_NE(ReadBytes(out).find("SCRNSAVE Quenmar Trelvo"), std::string::npos) << ReadBytes(out);
  fs::remove_all(prefix);
}

// Every file and folder under a folder, by its path there, folders marked with a trailing "/".
std::set<std::string> Tree(const fs::path& root) {
  std::set<std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    entries.insert(fs::relative(entry.path(), root).string() +
                   (entry.is_directory() && !entry.is_symlink() ? "/" : ""));
  return entries;
}

// The uninstall target takes away what `cmake --install` put in place and nothing else: the
// folders that were there before stay, those the install made go once empty, and one that holds
// a file put there since stays with it.
TEST(Uninstall, LeavesThePrefixAsTheInstallFoundIt) {
  const testing_support::TempFolder folder("trelvo-uninstall-");
  const fs::path& base = folder.Path();
  const fs::path prefix = base / "prefix";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share/man/man1");
  std::ofstream(prefix / "share/man/man1/other.1") << "another program's page\n";
  const std::set<std::string> before = Tree(prefix);
  const fs::path log = base / "log.txt";
  ASSERT_EQ(
      RunProgram({CMAKE_COMMAND, "--install", TRELVO_BINARY_DIR, "--prefix", prefix.string()}, log),
      0)
      << ReadBytes(log);
  ASSERT_TRUE(fs::exists(prefix / "libexec/xscreensaver/trelvo"));
  // Another package's file, beside ours in a folder the install made.
  std::ofstream(prefix / "share/icons/hicolor/index.theme") << "[Icon Theme]\n";
  ASSERT_EQ(RunProgram({CMAKE_COMMAND, "--build", TRELVO_BINARY_DIR, "--target", "uninstall"}, log),
            0)
      << ReadBytes(log);
  std::set<std::string> expected = before;
  expected.insert({"share/icons/", "share/icons/hicolor/", "share/icons/hicolor/index.theme"});
  EXPECT_EQ(Tree(prefix), expected) << ReadBytes(log);
}

// Flags from the environment, as a distribution or a user gives them, come after the build's
// own hardening, so that theirs win; their _FORTIFY_SOURCE level replaces ours rather than
// redefining it. A build that does not optimise gets none, as _FORTIFY_SOURCE needs the optimiser.
TEST(BuildFlags, TheEnvironmentsFlagsHaveTheLastWord) {
  const testing_support::TempFolder folder("trelvo-build-flags-");
  const fs::path& base = folder.Path();
  const struct {
    const char* buildType;
    const char* cxxFlags;
    const char* ldFlags;
    std::vector<std::string> compileInOrder;  // in the compile line of app/main.cpp, in order
    std::vector<std::string> linkInOrder;     // in the executable's link flags, in order
    std::vector<std::string> absent;
  } cases[] = {
      {"Release",
       "",
       "",
       {"-fstack-protector-strong", "-fcf-protection", "-D_FORTIFY_SOURCE=2"},
       {"-Wl,-z,relro", "-Wl,-z,now", "-pie"},
       {}},
      {"Release",
       "-fno-stack-protector -U_FORTIFY_SOURCE",
       "-Wl,-z,lazy",
       {"-fstack-protector-strong", "-D_FORTIFY_SOURCE=2", "-fno-stack-protector",
        "-U_FORTIFY_SOURCE"},
       {"-Wl,-z,now", "-Wl,-z,lazy"},
       {}},
      {"RelWithDebInfo",
       "-D_FORTIFY_SOURCE=3",
       "",
       {"-fstack-protector-strong", "-D_FORTIFY_SOURCE=3"},
       {"-Wl,-z,now"},
       {"-D_FORTIFY_SOURCE=2"}},
      {"Debug", "", "", {}, {}, {"_FORTIFY_SOURCE", "-fstack-protector", "-z,now"}},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.buildType) + " CXXFLAGS=" + c.cxxFlags + " LDFLAGS=" + c.ldFlags);
    const fs::path tree = base / std::to_string(index++);
    const fs::path log = base / "log.txt";
    setenv("CXXFLAGS", c.cxxFlags, 1);
    setenv("LDFLAGS", c.ldFlags, 1);
    unsetenv("CFLAGS");
    const int configured =
        RunProgram({CMAKE_COMMAND, "-S", TRELVO_SOURCE_DIR, "-B", tree.string(), "-G",
                    CMAKE_GENERATOR, std::string("-DCMAKE_BUILD_TYPE=") + c.buildType},
                   log);
    unsetenv("CXXFLAGS");
    unsetenv("LDFLAGS");
    ASSERT_EQ(configured, 0) << ReadBytes(log);
    const std::string commands = ReadBytes(tree / "compile_commands.json");
    const std::size_t main = commands.find("/app/main.cpp\"");
    ASSERT_NE(main, std::string::npos);
    const std::size_t lineStart = commands.rfind("\"command\"", main);
    const std::string compile = commands.substr(lineStart, main - lineStart);
    // The executable's link flags, as the generator writes them.
    const std::string ninja = ReadBytes(tree / "build.ninja");
    const std::size_t linkAt = ninja.find("\nbuild trelvo:");
    ASSERT_NE(linkAt, std::string::npos);
    const std::size_t flagsAt = ninja.find("LINK_FLAGS = ", linkAt);
    std::string link;  // none written when there are none
    if (flagsAt != std::string::npos && flagsAt < ninja.find("\nbuild ", linkAt + 1))
      link = ninja.substr(flagsAt, ninja.find('\n', flagsAt) - flagsAt);
    for (const auto& [line, inOrder] :
         {std::pair{compile, c.compileInOrder}, {link, c.linkInOrder}}) {
      std::size_t at = 0;
      for (const std::string& flag : inOrder) {
        const std::size_t found = line.find(flag, at);
        EXPECT_NE(found, std::string::npos) << flag << " after " << at << " in " << line;
        if (found != std::string::npos) at = found + flag.size();
      }
    }
    for (const std::string& flag : c.absent) {
      EXPECT_EQ(compile.find(flag), std::string::npos) << flag << " in " << compile;
      EXPECT_EQ(link.find(flag), std::string::npos) << flag << " in " << link;
    }
  }
}

// A tree configured with an absolute libexec folder, which GNUInstallDirs takes as it stands:
// the entry names the saver there, whatever the prefix. Only the entry is installed (its own
// component), which needs nothing built.
TEST(InstallPaths, AnAbsoluteLibexecFolderStandsInTheDesktopEntry) {
  const testing_support::TempFolder folder("trelvo-install-paths-");
  const fs::path& base = folder.Path();
  const fs::path libexec = base / "system/lib";
  const fs::path tree = base / "build";
  const fs::path log = base / "log.txt";
  ASSERT_EQ(RunProgram(
                {CMAKE_COMMAND, "-S", TRELVO_SOURCE_DIR, "-B", tree.string(), "-G", CMAKE_GENERATOR,
                 "-DTRELVO_BENCH=OFF", "-DCMAKE_INSTALL_LIBEXECDIR=" + libexec.string()},
                log),
            0)
      << ReadBytes(log);
  ASSERT_EQ(RunProgram({CMAKE_COMMAND, "--install", tree.string(), "--component", "desktop_entry",
                        "--prefix", (base / "usr").string()},
                       log),
            0)
      << ReadBytes(log);
  std::map<std::string, std::string> entry =
      DesktopEntry(ReadBytes(base / "usr/share/applications/screensavers/trelvo.desktop"));
  const std::string saver = (libexec / "xscreensaver/trelvo").string();
  EXPECT_EQ(entry["TryExec"], saver);
  EXPECT_EQ(entry["Exec"], saver + " --root");
}

}  // namespace
