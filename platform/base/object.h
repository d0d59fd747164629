#pragma once

#include <functional>

namespace platform {

// The root of the platform's classes; objects are not copied.
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// An event handler bound to a method of some object; empty when no handler is assigned.
using TNotifyEvent = std::function<void(TObject* sender)>;

}  // namespace platform
