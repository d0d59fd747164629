#include "platform/files/file_updater.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>

#include "platform/posix/file_reader.h"

namespace platform {

namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Creates `folder` and any missing parents, each private to the user.
bool MakeFolders(const std::string& folder) {
  if (IsFolder(folder)) return true;
  const std::string parent = FolderOf(folder);
  if (parent != folder && !MakeFolders(parent)) return false;
  return mkdir(folder.c_str(), 0700) == 0 || (errno == EEXIST && IsFolder(folder));
}

// The file a chain of symlinks at `path` ends at, which need not exist yet; empty on a loop or
// an unreadable link.
std::string FinalTarget(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) return {};
    link.resize(static_cast<std::size_t>(length));
    path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
  }
  return {};
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// A new file beside the one it will replace, removed again unless it has been renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    const std::string stem = FolderOf(target) + "/." + NameOf(target) + ".";
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      // Unique within this process by the counter, across processes by the pid and the clock;
      // O_EXCL makes sure, whatever is already there.
      const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
      path_ = stem + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
              std::to_string(static_cast<unsigned long long>(ticks) % 1000000007u);
      fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) path_.clear();
  }
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (!path_.empty()) unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }

  // Flushes and closes the file; a late write error shows up here.
  bool Close() {
    const bool synced = fsync(fd_) == 0;
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    return synced && closed;
  }

  bool RenameTo(const std::string& target) {
    if (rename(path_.c_str(), target.c_str()) != 0) return false;
    path_.clear();
    return true;
  }

 private:
  int fd_ = -1;
  std::string path_;
};

// Makes the rename itself durable. The new file is in place by now, so a failure here (some file
// systems cannot sync a folder) is no reason to report the save as failed.
void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

bool UpdateFile(const std::string& path, const FileUpdate& update) {
  if (path.empty() || !MakeFolders(FolderOf(path))) return false;
  const std::string target = FinalTarget(path);
  if (target.empty()) return false;

  FileAccess access;
  const WholeFile current = ReadWholeFile(target, access);
  // A file that cannot be read whole is not replaced: its contents would be lost.
  if (current.state == WholeFile::State::Unusable) return false;
  const std::optional<std::string> updated = update(current.bytes);
  if (!updated) return false;

  TemporaryFile temporary(target);
  if (!temporary.IsOpen()) return false;
  if (current.state == WholeFile::State::Read) {
    // Owner first: changing it clears set-id bits that the mode then puts back. Only a
    // privileged writer can give the file away, so a refusal here is expected and harmless.
    (void)!fchown(temporary.Fd(), access.owner, access.group);
    if (fchmod(temporary.Fd(), access.mode) != 0) return false;
  }
  if (!WriteAll(temporary.Fd(), *updated) || !temporary.Close()) return false;
  if (!temporary.RenameTo(target)) return false;
  SyncFolder(FolderOf(target));
  return true;
}

}  // namespace platform
