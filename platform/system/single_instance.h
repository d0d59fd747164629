#pragma once

#include <memory>
#include <string_view>

namespace platform {

class InstanceLock;  // the operating system's own kind of lock

// One running instance per module, user and display, held for as long as the object lives and
// given up by the system however the process ends. Implemented per operating system
// (platform/posix/single_instance.cpp).
class SingleInstance {
 public:
  // `display` names the display the instance runs on (DisplayName(); empty for none), so the
  // same user's instances on two displays do not meet.
  SingleInstance(std::string_view moduleName, std::string_view display);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // False when nothing could hold the lock: the run goes on without the rule.
  bool Kept() const;
  // True when another process holds the lock: that instance is the previous one.
  bool HeldByAnother() const;

 private:
  std::unique_ptr<InstanceLock> lock_;
};

}  // namespace platform
