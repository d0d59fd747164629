#include "platform/system/single_instance.h"

#include "platform/win32/windows_api.h"

#include "platform/win32/wide_text.h"

namespace platform {

// A named mutex in the session's own namespace: one instance per module and logged-on user
// session, dropped by the system however the process ends.
class InstanceLock {
 public:
  explicit InstanceLock(std::string_view moduleName) {
    const std::wstring name = win32::Wide("Local\\" + std::string(moduleName) + ".SingleInstance");
    handle_ = CreateMutexW(nullptr, FALSE, name.c_str());
    // Read at once: freeing a temporary string may set the thread's last error.
    heldByAnother_ = handle_ && GetLastError() == ERROR_ALREADY_EXISTS;
  }
  ~InstanceLock() {
    if (handle_) CloseHandle(handle_);
  }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  bool Kept() const { return handle_ != nullptr; }
  bool HeldByAnother() const { return heldByAnother_; }

 private:
  HANDLE handle_ = nullptr;
  bool heldByAnother_ = false;
};

// The session is the display: the name it runs on does not enter the mutex's name.
SingleInstance::SingleInstance(std::string_view moduleName, std::string_view)
    : lock_(std::make_unique<InstanceLock>(moduleName)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Kept() const {
  return lock_->Kept();
}

bool SingleInstance::HeldByAnother() const {
  return lock_->HeldByAnother();
}

}  // namespace platform
