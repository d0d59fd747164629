#include "platform/files/file_updater.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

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

// A link in a folder others can write, made by another: whoever made it chose where our
// settings would go, perhaps into a file of ours they cannot write themselves.
bool PlantedByAnother(const std::string& link, const struct stat& info) {
  if (info.st_uid == geteuid()) return false;
  struct stat folder {};
  return stat(FolderOf(link).c_str(), &folder) != 0 || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// The file a chain of symlinks at `path` ends at, which need not exist yet; empty on a loop, an
// unreadable link or a link not to be followed (PlantedByAnother), which is said once here.
std::string FinalTarget(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    if (PlantedByAnother(path, info)) {
      std::fprintf(stderr,
                   "%s: %s is a link another user made in a folder others can write: it is not "
                   "followed, and the file it names is left as it was\n",
                   program_invocation_short_name, path.c_str());
      return {};
    }
    std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) return {};
    link.resize(static_cast<std::size_t>(length));
    path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
  }
  return {};
}

// The process's umask, read without changing it where the system tells (Linux 4.7 on), so that
// no file another thread creates meanwhile gets 0666 as it is.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("Umask:"))
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  const mode_t mask = umask(0077);
  umask(mask);
  return mask;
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

// The name a new file beside `target` starts with; the writer's pid, a counter and the clock
// follow.
std::string TemporaryStem(const std::string& target) {
  return FolderOf(target) + "/." + NameOf(target) + ".";
}

// Whether `name` is one of ours for the target whose name is `ownName`: ".NAME.PID-N-T".
bool IsTemporaryName(std::string_view name, std::string_view ownName) {
  if (name.size() < ownName.size() + 2 || name[0] != '.' ||
      name.substr(1, ownName.size()) != ownName)
    return false;
  std::string_view rest = name.substr(ownName.size() + 1);
  if (rest.front() != '.') return false;
  rest.remove_prefix(1);
  int numbers = 0;
  bool digits = false;
  for (char c : rest) {
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '-' && digits) {
      ++numbers;
      digits = false;
    } else {
      return false;
    }
  }
  return digits && numbers == 2;
}

// A lock of the open file description, not of the process: closing another descriptor of the
// same file (a clean-up in this process looking at it) does not drop it.
bool Lock(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// A file system without locks has the file written unlocked: no clean-up there can lock a file
// to remove it either. Only another's lock fails it.
bool TakeWriterLock(int fd) {
  return Lock(fd, F_WRLCK) || (errno != EAGAIN && errno != EACCES);
}

bool SameFile(int fd, const std::string& path) {
  struct stat open {};
  struct stat named {};
  return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// Removes what writers of this file that are gone (killed in the middle of a save) left beside
// it. A writer holds a lock on its new file until it has renamed it, so one that can be locked
// has nobody writing it any more, which the pid in its name, perhaps another process's by now,
// could not tell.
void RemoveStaleTemporaries(const std::string& target) {
  const std::string folder = FolderOf(target);
  const std::string ownName = NameOf(target);
  DIR* entries = opendir(folder.c_str());
  if (!entries) return;
  while (const dirent* entry = readdir(entries)) {
    if (!IsTemporaryName(entry->d_name, ownName)) continue;
    const std::string path = folder + "/" + entry->d_name;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    // Ours only, in a folder others may write too; and still the file looked at, not one
    // renamed there since.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
        Lock(fd, F_RDLCK) && SameFile(fd, path))
      unlink(path.c_str());
    close(fd);
  }
  closedir(entries);
}

// A new file beside the one it will replace, locked while it is written and removed again
// unless it has been renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    const std::string stem = TemporaryStem(target);
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      // Unique within this process by the counter, across processes by the pid and the clock;
      // O_EXCL makes sure, whatever is already there.
      const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
      path_ = stem + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
              std::to_string(static_cast<unsigned long long>(ticks) % 1000000007u);
      // Private until given its final mode, so that nobody can open it meanwhile and read
      // the new contents through that later.
      fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (fd_ < 0 && errno != EEXIST) break;
      // Another save's clean-up may have taken it for a leftover between its making and the
      // lock: then it is that one's to remove, and another name is tried.
      if (fd_ >= 0 && !(TakeWriterLock(fd_) && SameFile(fd_, path_))) {
        close(fd_);
        fd_ = -1;
      }
    }
    if (fd_ < 0) path_.clear();
  }
  ~TemporaryFile() {
    if (!path_.empty()) unlink(path_.c_str());
    if (fd_ >= 0) close(fd_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }

  // Makes the contents durable; a late write error shows up here.
  bool Sync() { return fsync(fd_) == 0; }

  // Renamed while still locked, so that no clean-up takes it for a leftover first. Closing it
  // after lets the lock go; the sync has reported any write error by then.
  bool RenameTo(const std::string& target) {
    if (rename(path_.c_str(), target.c_str()) != 0) return false;
    path_.clear();
    close(fd_);
    fd_ = -1;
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

  RemoveStaleTemporaries(target);
  TemporaryFile temporary(target);
  if (!temporary.IsOpen()) return false;
  // The final owner and mode before a byte of the contents is written.
  if (current.state == WholeFile::State::Read) {
    // Owner first: changing it clears set-id bits that the mode then puts back. Only a
    // privileged writer can give the file away, so a refusal here is expected and harmless.
    (void)!fchown(temporary.Fd(), access.owner, access.group);
    if (fchmod(temporary.Fd(), access.mode) != 0) return false;
  } else if (fchmod(temporary.Fd(), 0666 & ~CurrentUmask()) != 0) {
    return false;
  }
  if (!WriteAll(temporary.Fd(), *updated) || !temporary.Sync()) return false;
  if (!temporary.RenameTo(target)) return false;
  SyncFolder(FolderOf(target));
  return true;
}

}  // namespace platform
