// Reading and replacing files through the system's file API, under Wine: what a save refuses,
// what it keeps, and that a refused one leaves everything as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/base/exception.h"
#include "platform/files/file_reader.h"
#include "platform/files/file_updater.h"
#include "platform/files/ini_file.h"
#include "tests/windows/windows_files.h"

namespace {

using platform::UpdateFile;
using platform::WholeFile;
using windows_test::ReadBytes;
using windows_test::TempFolder;
using windows_test::Utf8;
using windows_test::WriteBytes;
namespace fs = std::filesystem;

const std::string kBefore = "[Config]\r\nSpeed=3\r\n";
const std::string kAfter = "[Config]\r\nSpeed=7\r\n";

std::optional<std::string> SetSpeed(std::string_view current) {
  std::string updated(current);
  const std::size_t at = updated.find("Speed=");
  if (at == std::string::npos) return updated + "[Config]\r\nSpeed=7\r\n";
  updated[at + 6] = '7';
  return updated;
}

std::size_t EntriesIn(const fs::path& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class WindowsFileTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  const fs::path path_ = folder_.Root() / "Morvalen.INI";
};

TEST_F(WindowsFileTest, ReadingTellsMissingFromUnusable) {
  const struct {
    const char* name;
    std::function<fs::path()> setUp;  // the path to read
    WholeFile::State expected;
  } cases[] = {
      {"a file", [&] { return WriteBytes(path_, kBefore), path_; }, WholeFile::State::Read},
      {"no file", [&] { return path_; }, WholeFile::State::Missing},
      {"no folder", [&] { return folder_.Root() / "none" / "Morvalen.INI"; },
       WholeFile::State::Missing},
      {"a folder", [&] { return fs::create_directory(path_), path_; }, WholeFile::State::Unusable},
      {"a device", [] { return fs::path(L"NUL"); }, WholeFile::State::Unusable},
      {"past the size cap",
       [&] { return WriteBytes(path_, std::string(platform::kMaxWholeFileSize + 1, ';')), path_; },
       WholeFile::State::Unusable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(path_);
    EXPECT_EQ(platform::ReadWholeFile(Utf8(c.setUp())).state, c.expected);
  }
  EXPECT_EQ(platform::ReadWholeFile("").state, WholeFile::State::Missing);
}

TEST_F(WindowsFileTest, AFileAnotherProgramHoldsOpenReadsAndIsReplaced) {
  WriteBytes(path_, kBefore);
  // As an editor holds a file it shows, letting others read, write and replace it.
  const HANDLE held = CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const WholeFile read = platform::ReadWholeFile(Utf8(path_));
  EXPECT_EQ(read.state, WholeFile::State::Read);
  EXPECT_EQ(read.bytes, kBefore);
  EXPECT_TRUE(UpdateFile(Utf8(path_), SetSpeed));
  CloseHandle(held);
  EXPECT_EQ(ReadBytes(path_), kAfter);
  EXPECT_EQ(EntriesIn(folder_.Root()), 1u);
}

TEST_F(WindowsFileTest, ASaveThatCannotBeMadeLeavesEverythingAsItWas) {
  const struct {
    const char* name;
    std::function<void()> setUp;
    platform::FileUpdate update = SetSpeed;
  } cases[] = {
      {"a read-only file",
       [&] {
         WriteBytes(path_, kBefore);
         SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_READONLY);
       }},
      {"a folder in its place", [&] { fs::create_directory(path_); }},
      {"a file where its folder should be", [&] { WriteBytes(folder_.Root() / "sub", kBefore); }},
      {"an update that gives up", [&] { WriteBytes(path_, kBefore); },
       [](std::string_view) { return std::optional<std::string>(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_.Root()))
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(path_);
    fs::remove_all(folder_.Root() / "sub");
    c.setUp();
    const std::string target =
        Utf8(fs::exists(folder_.Root() / "sub") ? folder_.Root() / "sub" / "Morvalen.INI" : path_);
    const std::optional<std::string> before = ReadBytes(target);
    const DWORD attributes = GetFileAttributesW(platform::win32::Wide(target).c_str());
    const std::size_t entries = EntriesIn(folder_.Root());
    EXPECT_FALSE(UpdateFile(target, c.update));
    EXPECT_EQ(ReadBytes(target), before);
    EXPECT_EQ(GetFileAttributesW(platform::win32::Wide(target).c_str()), attributes);
    EXPECT_EQ(EntriesIn(folder_.Root()), entries);
  }
}

// A writer that ended in the middle of a save leaves its new file beside the old one; the next
// save removes those whose writer is gone, and nothing else.
TEST_F(WindowsFileTest, ASaveRemovesWhatWritersThatEndedLeftBehind) {
  // The id of a process that has ended.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring command = L"cmd.exe /c exit 0";
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                             nullptr, nullptr, &startup, &process));
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  const std::string gone = std::to_string(process.dwProcessId);
  const std::string alive = std::to_string(GetCurrentProcessId());

  WriteBytes(path_, kBefore);
  const struct {
    std::string name;
    bool stays;
  } files[] = {
      {".Morvalen.INI." + gone + "-0-12345", false},
      {".Morvalen.INI." + gone + "-3-1", true},   // held open below
      {".Morvalen.INI." + alive + "-0-1", true},  // its writer may be about to move it
      {".Morvalen.INI.bak", true},
      {".Morvalen.INI." + gone + "-1", true},
      {".Other.INI." + gone + "-0-1", true},
  };
  for (const auto& file : files)
    WriteBytes(folder_.Root() / file.name, "x");
  const HANDLE held = CreateFileW((folder_.Root() / files[1].name).c_str(), GENERIC_READ, 0,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(UpdateFile(Utf8(path_), SetSpeed));
  CloseHandle(held);
  EXPECT_EQ(ReadBytes(path_), kAfter);
  for (const auto& file : files)
    EXPECT_EQ(fs::exists(folder_.Root() / file.name), file.stays) << file.name;
}

TEST_F(WindowsFileTest, ASaveTheDialogCannotMakeSaysSo) {
  WriteBytes(path_, kBefore);
  SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_READONLY);
  platform::TIniFile file(Utf8(path_));
  try {
    file.WriteInteger("Config", "Speed", 7);
    ADD_FAILURE() << "no exception";
  } catch (const platform::Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + Utf8(path_));
  }
  EXPECT_EQ(ReadBytes(path_), kBefore);
}

TEST_F(WindowsFileTest, ANewFileIsMadeWithItsFolders) {
  const fs::path deep = folder_.Root() / "a" / "b" / "Morvalen.INI";
  EXPECT_TRUE(UpdateFile(Utf8(deep), SetSpeed));
  EXPECT_EQ(ReadBytes(deep), kAfter);
  EXPECT_EQ(EntriesIn(deep.parent_path()), 1u);
  // The folders may be named with either separator.
  const std::string mixed = Utf8(folder_.Root()) + "/c\\d/Morvalen.INI";
  EXPECT_TRUE(UpdateFile(mixed, SetSpeed));
  EXPECT_EQ(ReadBytes(folder_.Root() / "c" / "d" / "Morvalen.INI"), kAfter);
}

TEST_F(WindowsFileTest, AReplacedFileKeepsItsAttributes) {
  WriteBytes(path_, kBefore);
  ASSERT_TRUE(SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_TRUE(UpdateFile(Utf8(path_), SetSpeed));
  EXPECT_EQ(ReadBytes(path_), kAfter);
  EXPECT_EQ(GetFileAttributesW(path_.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE),
            static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(EntriesIn(folder_.Root()), 1u);
}

// Symbolic links as a user makes them: the system's own on Windows; under Wine, whose
// CreateSymbolicLinkW reports success and makes nothing, POSIX ones made outside it by the host's
// ln, as Wine shows a link the user made in their home folder. Wine removes such a link's target
// when asked to delete the link, so the host's rm removes it too.
class SymbolicLink {
 public:
  // A link at `link` to `target`, a name in the same folder.
  SymbolicLink(fs::path link, const std::wstring& target)
      : link_(std::move(link)), target_(link_.parent_path() / target) {
    using UnixName = char*(__cdecl*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName) {
      const DWORD attributes = CreateSymbolicLinkW(link_.c_str(), target.c_str(), 0)
                                   ? GetFileAttributesW(link_.c_str())
                                   : INVALID_FILE_ATTRIBUTES;
      made_ = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
      return;
    }
    if (char* name = unixName(link_.c_str())) {
      unixLink_ = platform::win32::Wide(name);
      HeapFree(GetProcessHeap(), 0, name);
    }
    made_ = !unixLink_.empty() && OnHost(L"ln", L"-s " + target + L" " + unixLink_, [&] {
      std::error_code error;
      return fs::equivalent(link_, target_, error);
    });
  }
  ~SymbolicLink() {
    if (!made_) return;
    if (unixLink_.empty())
      DeleteFileW(link_.c_str());
    else
      OnHost(L"rm", L"-f " + unixLink_, [&] { return !fs::exists(link_); });
  }
  SymbolicLink(const SymbolicLink&) = delete;
  SymbolicLink& operator=(const SymbolicLink&) = delete;

  bool Made() const { return made_; }

 private:
  // Runs /bin/`program` and waits, with a bound, until `done`: Wine does not follow a host
  // process to its end.
  static bool OnHost(const std::wstring& program, std::wstring arguments,
                     const std::function<bool()>& done) {
    std::wstring command = L"/bin/" + program + L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW((L"Z:\\bin\\" + program).c_str(), command.data(), nullptr, nullptr, FALSE,
                        0, nullptr, nullptr, &startup, &process))
      return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (!done() && GetTickCount64() < deadline)
      Sleep(10);
    return done();
  }

  fs::path link_;
  fs::path target_;
  std::wstring unixLink_;
  bool made_ = false;
};

TEST_F(WindowsFileTest, ASymlinkStaysALinkAndItsTargetIsReplaced) {
  const fs::path real = folder_.Root() / "real.ini";
  WriteBytes(real, kBefore);
  const SymbolicLink link(path_, L"real.ini");
  if (!link.Made()) GTEST_SKIP() << "no symbolic link could be made here";
  EXPECT_TRUE(UpdateFile(Utf8(path_), SetSpeed));
  EXPECT_EQ(ReadBytes(real), kAfter);
  EXPECT_TRUE(fs::equivalent(path_, real));
  EXPECT_EQ(EntriesIn(folder_.Root()), 2u);
}

}  // namespace
