#pragma once

#include <string>
#include <string_view>

namespace platform {

// One running instance per module, user and display: an advisory lock on a file in a folder
// only this user can reach, which the kernel drops when the process ends in any way, so a crash
// leaves nothing stale behind. The folder is $XDG_RUNTIME_DIR when that is a folder of the
// user's own that nobody else may enter, else a private folder in $TMPDIR (when that is an
// absolute path) or in /tmp; a lock file that cannot be opened in the first (a folder or a link
// in its place) falls back to the second. A lock that cannot be set up at all never keeps the
// program from running.
class InstanceLock {
 public:
  // `display` names the X display the instance runs on (DISPLAY's value; empty for none), so
  // the same user's instances on two displays do not meet.
  InstanceLock(std::string_view moduleName, std::string_view display);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when another process holds the lock: that instance is the previous one.
  bool HeldByAnother() const { return heldByAnother_; }
  // The lock file in use; empty when no folder could hold one.
  const std::string& Path() const { return path_; }

  // The lock file's name: the module and the display without its screen number, with nothing
  // in it that could leave the folder.
  static std::string FileName(std::string_view moduleName, std::string_view display);

 private:
  bool TryFolder(const std::string& folder, const std::string& name);

  int fd_ = -1;
  bool heldByAnother_ = false;
  std::string path_;
};

}  // namespace platform
