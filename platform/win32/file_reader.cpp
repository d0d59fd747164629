#include "platform/files/file_reader.h"

#include "platform/win32/windows_api.h"

#include "platform/win32/wide_text.h"

namespace platform {

namespace {

class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
  ~ScopedHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

WholeFile ReadWholeFile(const std::string& path) {
  WholeFile file;
  if (path.empty()) return file;
  // Shared every way, so that an editor or another program may keep the file open, write it or
  // replace it while it is read.
  ScopedHandle handle(CreateFileW(win32::Wide(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (handle.Get() == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    file.state = missing ? WholeFile::State::Missing : WholeFile::State::Unusable;
    return file;
  }
  // A folder does not open without backup semantics; a pipe, a console or a device opens, and is
  // refused here before anything is read from it.
  file.state = WholeFile::State::Unusable;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(handle.Get()) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(handle.Get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || info.nFileSizeHigh != 0 ||
      info.nFileSizeLow > kMaxWholeFileSize)
    return file;

  // The size is only a hint: the file may change while it is read, so the cap is kept here too.
  std::string bytes;
  char chunk[16384];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(handle.Get(), chunk, sizeof chunk, &got, nullptr)) return file;
    if (got == 0) break;
    bytes.append(chunk, got);
    if (bytes.size() > kMaxWholeFileSize) return file;
  }
  file.state = WholeFile::State::Read;
  file.bytes = std::move(bytes);
  return file;
}

}  // namespace platform
