#include "platform/system/single_instance.h"

#include "platform/posix/instance_lock.h"

namespace platform {

SingleInstance::SingleInstance(std::string_view moduleName, std::string_view display)
    : lock_(std::make_unique<InstanceLock>(moduleName, display)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Kept() const {
  return !lock_->Path().empty();
}

bool SingleInstance::HeldByAnother() const {
  return lock_->HeldByAnother();
}

}  // namespace platform
