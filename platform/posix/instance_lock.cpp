#include "platform/posix/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

// A real folder (not a link to one) of this user's, which no one else may enter: nobody else
// can then make, replace or hold a file in it.
bool IsPrivateFolder(const std::string& folder) {
  struct stat info {};
  return !folder.empty() && folder[0] == '/' && lstat(folder.c_str(), &info) == 0 &&
         S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

// In the temporary folder the user names, as temporary files are (a per-user TMPDIR keeps even
// the folder's name from others), else in /tmp.
std::string FallbackFolder() {
  const char* temp = std::getenv("TMPDIR");
  std::string folder = temp && temp[0] == '/' ? temp : "/tmp";
  folder += "/trelvo-" + std::to_string(getuid());
  mkdir(folder.c_str(), 0700);
  return folder;
}

}  // namespace

std::string InstanceLock::FileName(std::string_view moduleName, std::string_view display) {
  std::string name(moduleName);
  // ":0" and ":0.1" are one display: its screens share the keyboard and the pointer.
  std::string_view server = display;
  std::size_t colon = server.rfind(':');
  if (colon != std::string_view::npos) {
    std::size_t dot = server.find('.', colon);
    if (dot != std::string_view::npos) server = server.substr(0, dot);
  }
  if (!server.empty()) {
    name += '-';
    for (char c : server)
      name += c == '/' ? '_' : c;
  }
  return name + ".lock";
}

InstanceLock::InstanceLock(std::string_view moduleName, std::string_view display) {
  std::string name = FileName(moduleName, display);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && IsPrivateFolder(runtime) && TryFolder(runtime, name)) return;
  std::string fallback = FallbackFolder();
  if (IsPrivateFolder(fallback)) TryFolder(fallback, name);
}

bool InstanceLock::TryFolder(const std::string& folder, const std::string& name) {
  std::string path = folder + "/" + name;
  // Never through a link, and a folder in the file's place fails to open for writing.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return false;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  int rc;
  do {
    rc = flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0 && errno == EWOULDBLOCK) heldByAnother_ = true;
  return true;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace platform
