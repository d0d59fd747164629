#include "platform/files/file_updater.h"

#include "platform/win32/windows_api.h"

#include <atomic>
#include <string>

#include "platform/files/file_reader.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace {

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

// Where the last component of `path` starts: after its last separator, or after a drive's colon
// ("C:name").
std::size_t NameStart(std::wstring_view path) {
  const std::size_t separator = path.find_last_of(L"\\/");
  if (separator != std::wstring_view::npos) return separator + 1;
  return path.size() >= 2 && path[1] == L':' ? 2 : 0;
}

// The folder part of `path` without its trailing separators: empty for the current folder.
std::wstring FolderOf(std::wstring_view path) {
  std::size_t end = NameStart(path);
  while (end > 0 && IsSeparator(path[end - 1]))
    --end;
  return std::wstring(path.substr(0, end));
}

DWORD AttributesOf(const std::wstring& path) {
  return GetFileAttributesW(path.c_str());
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates `folder` and any missing parents; each inherits its parent's permissions, which in the
// user's profile keep it to the user.
bool MakeFolders(const std::wstring& folder) {
  if (folder.empty() || IsFolder(folder)) return true;
  const std::wstring parent = FolderOf(folder);
  // A root ("C:", "\\server\share") that is not a folder cannot be made.
  if (parent.size() >= folder.size() || !MakeFolders(parent)) return false;
  return CreateDirectoryW(folder.c_str(), nullptr) ||
         (GetLastError() == ERROR_ALREADY_EXISTS && IsFolder(folder));
}

// The file a symbolic link at `path` ends at, so that the link stays a link and its target is
// replaced; `path` itself when nothing is there yet. Asked of every file, not only of those that
// say they are a reparse point: Wine shows a POSIX symlink as a plain file, and replacing it there
// would put a file in the link's place and lose the one it pointed at.
std::wstring FinalTarget(const std::wstring& path) {
  const HANDLE handle =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return path;
  std::wstring target(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(handle, target.data(), MAX_PATH, FILE_NAME_NORMALIZED);
  if (length >= MAX_PATH) {
    target.resize(length);
    length = GetFinalPathNameByHandleW(handle, target.data(), length, FILE_NAME_NORMALIZED);
  }
  CloseHandle(handle);
  if (length == 0 || length >= target.size()) return path;
  target.resize(length);
  return target;
}

// The name a new file beside `target` starts with; the writer's process id, a counter and the
// clock follow.
std::wstring TemporaryStem(const std::wstring& target) {
  const std::size_t nameStart = NameStart(target);
  return target.substr(0, nameStart) + L"." + target.substr(nameStart) + L".";
}

// The writer's process id in what follows the stem ("PID-N-T"); 0 when it is not one of ours.
DWORD WriterOf(std::wstring_view rest) {
  unsigned long long numbers[3] = {};
  int at = 0;
  bool digits = false;
  for (wchar_t c : rest) {
    if (c >= L'0' && c <= L'9' && numbers[at] < 0xFFFFFFFFull) {
      numbers[at] = numbers[at] * 10 + static_cast<unsigned>(c - L'0');
      digits = true;
    } else if (c == L'-' && digits && at < 2) {
      ++at;
      digits = false;
    } else {
      return 0;
    }
  }
  if (!digits || at != 2 || numbers[0] > 0xFFFFFFFFull) return 0;
  return static_cast<DWORD>(numbers[0]);
}

bool ProcessGone(DWORD id) {
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
  if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

// Removes what writers of this file that are gone (ended in the middle of a save) left beside it.
// A writer holds its new file open to itself while it writes, so that deleting it fails; the
// check of its process covers the moment between closing it and moving it into place.
void RemoveStaleTemporaries(const std::wstring& target) {
  const std::wstring stem = TemporaryStem(target);
  const std::wstring folder = stem.substr(0, NameStart(stem));
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((stem + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  const std::wstring_view stemName = std::wstring_view(stem).substr(NameStart(stem));
  do {
    const std::wstring_view name = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !name.starts_with(stemName))
      continue;
    const DWORD writer = WriterOf(name.substr(stemName.size()));
    if (writer != 0 && ProcessGone(writer)) DeleteFileW((folder + found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// A new file beside the one it will replace, removed again unless it has been moved into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::wstring& target) {
    static std::atomic<unsigned> counter{0};
    const std::wstring stem = TemporaryStem(target);
    for (int attempt = 0; attempt < 100 && handle_ == INVALID_HANDLE_VALUE; ++attempt) {
      // Unique within this process by the counter, across processes by the id and the clock;
      // CREATE_NEW makes sure, whatever is already there.
      path_ = stem + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++) +
              L"-" + std::to_wstring(GetTickCount64() % 1000000007u);
      handle_ = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle_ == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
          GetLastError() != ERROR_ALREADY_EXISTS)
        break;
    }
    if (handle_ == INVALID_HANDLE_VALUE) path_.clear();
  }
  ~TemporaryFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    if (!path_.empty()) DeleteFileW(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

  bool Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
      DWORD written = 0;
      if (!WriteFile(handle_, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
      bytes.remove_prefix(written);
    }
    return true;
  }

  // Flushes and closes the file; a late write error (a full disk) shows up here.
  bool Close() {
    const bool flushed = FlushFileBuffers(handle_);
    const bool closed = CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return flushed && closed;
  }

  // What the file has of these the new one gets too. The system's replace carries them over
  // itself, but not every implementation of it does (Wine 8 drops them).
  bool TakeAttributes(DWORD attributes) {
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD kept = attributes & kKept;
    return SetFileAttributesW(path_.c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL);
  }

  // Over an existing file, which keeps its attributes, security and creation time; a failure to
  // carry any of them over fails the save rather than drop them silently.
  bool Replace(const std::wstring& target) {
    if (ReplaceFileW(target.c_str(), path_.c_str(), nullptr, 0, nullptr, nullptr)) {
      path_.clear();
      return true;
    }
    // These two say the old file has left its name while the new one could not take it: put
    // the new one there rather than leave the name empty. Where the old file is still in place,
    // this move fails and the save fails with it.
    const DWORD error = GetLastError();
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
      return MoveTo(target);
    return false;
  }

  // Where nothing is: a file that appeared meanwhile is not overwritten.
  bool MoveTo(const std::wstring& target) {
    if (!MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) return false;
    path_.clear();
    return true;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::wstring path_;
};

}  // namespace

bool UpdateFile(const std::string& path, const FileUpdate& update) {
  if (path.empty()) return false;
  const std::wstring widePath = win32::Wide(path);
  if (!MakeFolders(FolderOf(widePath))) return false;
  const std::wstring target = FinalTarget(widePath);

  // The system would replace a read-only file on some versions; it is read-only to stay as it is.
  const DWORD attributes = AttributesOf(target);
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return false;
  const WholeFile current = ReadWholeFile(win32::Utf8(target));
  // A file that cannot be read whole is not replaced: its contents would be lost.
  if (current.state == WholeFile::State::Unusable) return false;
  const std::optional<std::string> updated = update(current.bytes);
  if (!updated) return false;

  RemoveStaleTemporaries(target);
  TemporaryFile temporary(target);
  if (!temporary.IsOpen() || !temporary.Write(*updated) || !temporary.Close()) return false;
  if (current.state != WholeFile::State::Read) return temporary.MoveTo(target);
  return temporary.TakeAttributes(attributes) && temporary.Replace(target);
}

}  // namespace platform
