#include "platform/posix/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

class ScopedFd {
 public:
  explicit ScopedFd(int fd) : fd_(fd) {}
  ~ScopedFd() {
    if (fd_ >= 0) close(fd_);
  }
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

WholeFile ReadWholeFile(const std::string& path, FileAccess& access) {
  WholeFile file;
  if (path.empty()) return file;
  // Non-blocking, so a FIFO without a writer opens at once and is then refused as not regular.
  ScopedFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.Get() < 0) {
    file.state = errno == ENOENT ? WholeFile::State::Missing : WholeFile::State::Unusable;
    return file;
  }
  file.state = WholeFile::State::Unusable;
  struct stat info {};
  if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::size_t>(info.st_size) > kMaxWholeFileSize)
    return file;

  // The size is only a hint: the file may change while it is read, so the cap is kept here too.
  std::string bytes;
  char chunk[16384];
  for (;;) {
    const ssize_t got = read(fd.Get(), chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return file;
    if (got == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
    if (bytes.size() > kMaxWholeFileSize) return file;
  }
  file.state = WholeFile::State::Read;
  file.bytes = std::move(bytes);
  access = {info.st_mode & 07777, info.st_uid, info.st_gid};
  return file;
}

WholeFile ReadWholeFile(const std::string& path) {
  FileAccess unused;
  return ReadWholeFile(path, unused);
}

}  // namespace platform
