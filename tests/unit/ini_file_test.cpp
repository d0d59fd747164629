#include "platform/files/ini_file.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/base/exception.h"
#include "platform/files/file_reader.h"
#include "platform/files/file_updater.h"
#include "platform/files/profile_location.h"
#include "tests/support/temp_config_home.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::Snapshot;
using testing_support::WriteBytes;

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Sets the process's umask for one test and puts the old one back.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : saved_(umask(mask)) {}
  ~ScopedUmask() { umask(saved_); }

 private:
  mode_t saved_;
};

// A child process of the test, killed and reaped when the guard goes, however the test ends.
class ChildGuard {
 public:
  explicit ChildGuard(pid_t pid) : pid_(pid) {}
  ~ChildGuard() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  ChildGuard(const ChildGuard&) = delete;
  ChildGuard& operator=(const ChildGuard&) = delete;
  pid_t Pid() const { return pid_; }
  // Waits for it to end by itself; its status.
  int Wait() {
    int status = 0;
    EXPECT_EQ(waitpid(pid_, &status, 0), pid_);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_;
};

// Another user, whose files a test run as root can make with chown.
constexpr uid_t kOtherUser = 65534;

class IniFileTest : public ::testing::Test {
 protected:
  void InConfigFolder() { fs::create_directories(home_.ConfigFolder()); }

  testing_support::TempConfigHome home_;
  const std::string path_ = home_.SettingsPath();
};

TEST_F(IniFileTest, BareNamesLiveInTheUserConfigurationFolder) {
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  const std::string passwordHome = user->pw_dir;
  const struct {
    const char* configHome;  // null: unset
    const char* home;
    std::string expected;
  } cases[] = {
      {"/x/cfg", "/h", "/x/cfg"},
      {"relative/cfg", "/h", "/h/.config"},
      {"", "/h/", "/h/.config"},
      {nullptr, "/h", "/h/.config"},
      {nullptr, nullptr, passwordHome + "/.config"},
      {nullptr, "relative", passwordHome + "/.config"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.configHome ? c.configHome : "(unset)") + ", " +
                 (c.home ? c.home : "(unset)"));
    c.configHome ? setenv("XDG_CONFIG_HOME", c.configHome, 1) : unsetenv("XDG_CONFIG_HOME");
    c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    EXPECT_EQ(ProfileFolder(), c.expected);
    EXPECT_EQ(ProfilePath("Morvalen.INI"), c.expected + "/Morvalen.INI");
    EXPECT_EQ(ProfilePath("/etc/some.ini"), "/etc/some.ini");
  }
}

TEST_F(IniFileTest, ReadingCreatesNothing) {
  const TIniFile file("Morvalen.INI");
  EXPECT_EQ(file.ReadString("Config", "Speed", "none"), "none");
  EXPECT_EQ(file.ReadInteger("Config", "Speed", 10), 10);
  EXPECT_FALSE(fs::exists(home_.ConfigFolder()));
}

TEST_F(IniFileTest, FilesThatCannotBeUsedReadAsMissing) {
  const std::string valid = "[Config]\nSpeed=7\n";
  const std::string atCap = valid + std::string(kMaxWholeFileSize - valid.size(), ';');
  const struct {
    const char* name;
    std::function<void()> setUp;
    std::int32_t expected;
  } cases[] = {
      {"exactly at the size cap", [&] { WriteBytes(path_, atCap); }, 7},
      {"past the size cap", [&] { WriteBytes(path_, atCap + ";"); }, 10},
      {"a folder", [&] { fs::create_directories(path_); }, 10},
      {"a FIFO", [&] { InConfigFolder(), mkfifo(path_.c_str(), 0600); }, 10},
      {"a dangling link",
       [&] { fs::create_directories(home_.ConfigFolder()), fs::create_symlink("nowhere", path_); },
       10},
      {"a file where the folder should be", [&] { WriteBytes(home_.ConfigFolder(), valid); }, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(home_.ConfigFolder());
    c.setUp();
    const TIniFile file("Morvalen.INI");
    EXPECT_EQ(file.ReadInteger("Config", "Speed", 10), c.expected);
  }
}

TEST_F(IniFileTest, WritingCreatesTheFoldersAndTheFile) {
  setenv("XDG_CONFIG_HOME", (home_.ConfigFolder() + "/deeper").c_str(), 1);
  const ScopedUmask mask(022);
  TIniFile file("Morvalen.INI");
  file.WriteString("Config", "Speed", "7");
  const std::string written = home_.ConfigFolder() + "/deeper/Morvalen.INI";
  EXPECT_EQ(ReadBytes(written), "[Config]\nSpeed=7\n");
  EXPECT_EQ(ModeOf(home_.ConfigFolder()), 0700u);
  EXPECT_EQ(ModeOf(home_.ConfigFolder() + "/deeper"), 0700u);
  EXPECT_EQ(ModeOf(written), 0644u);
  EXPECT_EQ(file.ReadString("Config", "Speed", ""), "7");
  EXPECT_EQ(std::distance(fs::directory_iterator(home_.ConfigFolder() + "/deeper"),
                          fs::directory_iterator()),
            1);
}

TEST_F(IniFileTest, WritingKeepsEveryOtherByteAndTheMode) {
  const std::string before =
      "; \xff\xfe settings\r\n[Other]\r\nSpeed=1\r\n\r\n[CONFIG]\r\n  speed = 10 \r\n[End]";
  WriteBytes(path_, before);
  ASSERT_EQ(chmod(path_.c_str(), 0640), 0);
  TIniFile file("Morvalen.INI");
  file.WriteInteger("Config", "Speed", -7);
  file.WriteInteger("End", "Speed", 3);
  EXPECT_EQ(ReadBytes(path_),
            "; \xff\xfe settings\r\n[Other]\r\nSpeed=1\r\n\r\n[CONFIG]\r\n  speed = -7 \r\n"
            "[End]\r\nSpeed=3");
  EXPECT_EQ(ModeOf(path_), 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator(home_.ConfigFolder()), fs::directory_iterator()),
            1);
}

TEST_F(IniFileTest, WritingThroughASymlinkReplacesItsTarget) {
  const std::string realFolder = home_.Root() + "/real";
  const struct {
    const char* name;
    std::string link;  // where Morvalen.INI points
    std::string target;
    const char* before;  // null: the target does not exist yet
    const char* after;
  } cases[] = {
      {"relative", "../real/a.ini", realFolder + "/a.ini", "[Config]\nSpeed=1\n",
       "[Config]\nSpeed=7\n"},
      {"absolute, not there yet", realFolder + "/b.ini", realFolder + "/b.ini", nullptr,
       "[Config]\nSpeed=7\n"},
      {"a chain of two", "chained", realFolder + "/c.ini", "[Config]\n", "[Config]\nSpeed=7\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(home_.ConfigFolder());
    fs::remove_all(realFolder);
    fs::create_directories(home_.ConfigFolder());
    fs::create_directories(realFolder);
    if (c.before) WriteBytes(c.target, c.before);
    fs::create_symlink(c.link, path_);
    if (c.link == "chained") fs::create_symlink(c.target, home_.ConfigFolder() + "/chained");
    TIniFile("Morvalen.INI").WriteInteger("Config", "Speed", 7);
    ASSERT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(fs::read_symlink(path_), c.link);
    EXPECT_EQ(ReadBytes(c.target), c.after);
    EXPECT_EQ(std::distance(fs::directory_iterator(realFolder), fs::directory_iterator()), 1);
  }
}

// Lowers the largest file this process may write, so that writing the new file fails part way,
// whatever the privileges. The signal that would end the process is ignored meanwhile.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedSignal_);
  }

 private:
  rlimit saved_{};
  void (*savedSignal_)(int);
};

TEST_F(IniFileTest, AFailedWriteChangesNothingAndSaysWhere) {
  const std::string old = "; kept\n[Config]\nSpeed=10\n";
  const struct {
    const char* name;
    std::function<void()> setUp;
    bool limitFileSize = false;
  } cases[] = {
      {"a folder where the file should be", [&] { WriteBytes(path_ + "/inside", old); }},
      {"a file where its folder should be", [&] { WriteBytes(home_.ConfigFolder(), old); }},
      {"a file where a parent folder should be",
       [&] {
         WriteBytes(home_.ConfigFolder(), old);
         setenv("XDG_CONFIG_HOME", (home_.ConfigFolder() + "/sub").c_str(), 1);
       }},
      {"too big to be ours", [&] { WriteBytes(path_, old + std::string(kMaxWholeFileSize, ';')); }},
      {"a FIFO", [&] { InConfigFolder(), mkfifo(path_.c_str(), 0600); }},
      {"a symlink loop", [&] { InConfigFolder(), fs::create_symlink("Morvalen.INI", path_); }},
      {"the link target's folder is missing",
       [&] { InConfigFolder(), fs::create_symlink("gone/x.ini", path_); }},
      {"the new file cannot be written whole", [&] { WriteBytes(path_, old); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(home_.ConfigFolder());
    setenv("XDG_CONFIG_HOME", home_.ConfigFolder().c_str(), 1);
    c.setUp();
    const auto before = Snapshot(home_.Root());
    TIniFile file("Morvalen.INI");
    try {
      std::optional<ScopedFileSizeLimit> limit;
      if (c.limitFileSize) limit.emplace(old.size());
      file.WriteInteger("Config", "Speed", INT32_MIN);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
      EXPECT_STREQ(error.what(), "Unable to write to Morvalen.INI");
    }
    EXPECT_EQ(Snapshot(home_.Root()), before);
  }
}

// A writer that dies in the middle of a save (here of a file size limit's signal, as of a kill)
// leaves its new file beside the old one. The next save removes those whose writer is gone, and
// nothing else: not the file of a writer still at work, nor other files that look alike.
TEST_F(IniFileTest, ASaveRemovesWhatWritersThatDiedLeftBehind) {
  InConfigFolder();
  WriteBytes(path_, "[Config]\nSpeed=3\n");
  const std::string big(4096, ';');
  // Starts a writer that runs into a limit of 100 bytes; `stays` keeps it alive at that point.
  auto startWriter = [&](bool stays) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      static int readyFd;
      readyFd = ready[1];
      rlimit none{0, 0};
      setrlimit(RLIMIT_CORE, &none);
      rlimit limit{100, 100};
      setrlimit(RLIMIT_FSIZE, &limit);
      if (stays)
        std::signal(SIGXFSZ, [](int) {
          (void)!write(readyFd, "w", 1);
          for (;;)
            pause();
        });
      UpdateFile(path_, [&](std::string_view) { return big; });
      _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    if (stays) {
      EXPECT_EQ(read(ready[0], &byte, 1), 1) << "the writer did not get to its limit";
    }
    close(ready[0]);
    return pid;
  };
  auto leftovers = [&] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(home_.ConfigFolder()))
      if (entry.path().filename().string().starts_with(".Morvalen.INI."))
        names.insert(entry.path().filename().string());
    return names;
  };

  ChildGuard working(startWriter(true));
  const std::set<std::string> workingFile = leftovers();
  ASSERT_EQ(workingFile.size(), 1u);
  ChildGuard died(startWriter(false));
  const int status = died.Wait();
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
  ASSERT_EQ(leftovers().size(), 2u) << "the writer that died left its file";
  // One named after a pid that lives (this test's, as when a pid is used again), but written by
  // nobody; and files that are not ours.
  WriteBytes(home_.ConfigFolder() + "/.Morvalen.INI." + std::to_string(getpid()) + "-7-7", "x");
  const std::vector<std::string> others = {".Morvalen.INI.bak", ".Morvalen.INI.1-2",
                                           ".Other.INI.1-2-3", "Morvalen.INI.1-2-3"};
  for (const std::string& name : others)
    WriteBytes(home_.ConfigFolder() + "/" + name, "x");
  // Named like one of ours and left by nobody, but another user's: not ours to remove.
  const std::string anothers = ".Morvalen.INI.99-9-9";
  const bool asRoot = geteuid() == 0;
  if (asRoot) {
    WriteBytes(home_.ConfigFolder() + "/" + anothers, "x");
    ASSERT_EQ(chown((home_.ConfigFolder() + "/" + anothers).c_str(), kOtherUser, kOtherUser), 0);
  }

  TIniFile("Morvalen.INI").WriteInteger("Config", "Speed", 7);
  EXPECT_EQ(ReadBytes(path_), "[Config]\nSpeed=7\n");
  std::set<std::string> expected = workingFile;
  expected.insert({".Morvalen.INI.bak", ".Morvalen.INI.1-2"});
  if (asRoot) expected.insert(anothers);
  EXPECT_EQ(leftovers(), expected);
  for (const std::string& name : others)
    EXPECT_TRUE(fs::exists(home_.ConfigFolder() + "/" + name)) << name;

  kill(working.Pid(), SIGKILL);
  working.Wait();
  TIniFile("Morvalen.INI").WriteInteger("Config", "Speed", 8);
  expected = {".Morvalen.INI.bak", ".Morvalen.INI.1-2"};
  if (asRoot) expected.insert(anothers);
  EXPECT_EQ(leftovers(), expected) << "the writer killed since left its file";
}

TEST_F(IniFileTest, TheMessageNamesTheFileAsGiven) {
  fs::create_directories(home_.Root() + "/x.ini");
  TIniFile file(home_.Root() + "/x.ini");
  EXPECT_EQ(file.FileName(), home_.Root() + "/x.ini");
  try {
    file.WriteString("Config", "Speed", "7");
    ADD_FAILURE() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.what(), "Unable to write to " + home_.Root() + "/x.ini");
  }
}

#if defined(__x86_64__)
// The mode a writer's new file beside `path` has the moment the call that makes it returns,
// seen by stopping the writer there (a child traced system call by system call); -1 when it
// made none.
int ModeAtMaking(const std::string& path) {
  const pid_t pid = fork();
  if (pid == 0) {
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    raise(SIGSTOP);
    UpdateFile(path, [](std::string_view) { return std::string("[Config]\nSecret=1\n"); });
    _exit(0);
  }
  ChildGuard writer(pid);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return -1;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  bool entering = true;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr) != 0) return -1;
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return -1;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;
    entering = !entering;
    if (!entering) continue;  // now at an entry; the exits are what count
    user_regs_struct registers{};
    ptrace(PTRACE_GETREGS, pid, nullptr, &registers);
    const auto fd = static_cast<long>(registers.rax);
    if (registers.orig_rax != SYS_openat || fd < 0) continue;
    const std::string opened = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    std::error_code ignored;
    if (!fs::read_symlink(opened, ignored).filename().string().starts_with(".Morvalen.INI."))
      continue;
    struct stat info {};
    return stat(opened.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
  }
}

// The new file of a private one is private from the moment it is made, whatever the umask: no
// one can open it before its mode is set and read the new contents through that later.
TEST_F(IniFileTest, TheNewFileIsPrivateFromItsMaking) {
  InConfigFolder();
  WriteBytes(path_, "[Config]\nSecret=0\n");
  ASSERT_EQ(chmod(path_.c_str(), 0600), 0);
  ScopedUmask none(0);
  EXPECT_EQ(ModeAtMaking(path_), 0600);
}
#endif

// Where others can write the folder, a link to a file of ours that another user made there is
// not followed: the save fails, says why, and the file it names stays as it was. Our own
// links, and links in folders only we can write, are followed as ever.
TEST_F(IniFileTest, ALinkAnotherUserMadeInAFolderOthersCanWriteIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "making another user's link needs root";
  const struct {
    const char* name;
    mode_t folderMode;
    uid_t linkOwner;
    bool followed;
  } cases[] = {
      {"another's, folder open to all", 0777, kOtherUser, false},
      {"another's, folder open to the group", 0770, kOtherUser, false},
      {"another's, folder only its owner writes", 0755, kOtherUser, true},
      {"ours, folder open to all", 0777, geteuid(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string shared = home_.Root() + "/shared";
    const std::string mine = home_.Root() + "/mine.ini";
    fs::remove_all(shared);
    fs::create_directories(shared);
    ASSERT_EQ(chmod(shared.c_str(), c.folderMode), 0);
    WriteBytes(mine, "[Config]\nSpeed=3\n");
    const std::string link = shared + "/Morvalen.INI";
    fs::create_symlink(mine, link);
    ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    testing::internal::CaptureStderr();
    std::string error;
    try {
      TIniFile(link).WriteInteger("Config", "Speed", 7);
    } catch (const Exception& e) {
      error = e.what();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::is_symlink(link));
    if (c.followed) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(ReadBytes(mine), "[Config]\nSpeed=7\n");
      EXPECT_EQ(said, "");
    } else {
      EXPECT_EQ(error, "Unable to write to " + link);
      EXPECT_EQ(ReadBytes(mine), "[Config]\nSpeed=3\n");
      EXPECT_NE(said.find(link + " is a link another user made in a folder others can write"),
                std::string::npos)
          << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
  }
}

}  // namespace
}  // namespace platform
