#pragma once

#include <string>
#include <string_view>

namespace platform {

// One running instance per module and user: an advisory lock on a file in the user's runtime
// folder, which the kernel drops when the process ends in any way, so a crash leaves nothing
// stale behind. A lock that cannot be set up at all never keeps the program from running.
class InstanceLock {
 public:
  explicit InstanceLock(std::string_view moduleName);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when another process holds the lock: that instance is the previous one.
  bool HeldByAnother() const { return heldByAnother_; }
  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  bool heldByAnother_ = false;
  std::string path_;
};

}  // namespace platform
