#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace description {
class PropertyReader;
}

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// An event handler bound to a method of some object; empty when no handler is assigned.
using TNotifyEvent = std::function<void(TObject* sender)>;

// A component belongs to its owner, which destroys it: the last one added goes first.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  virtual std::string_view ClassName() const { return "TComponent"; }
  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  const std::vector<TComponent*>& Components() const { return components_; }
  TComponent* FindComponent(std::string_view name) const;

  // Applies one property of a window description; false when this class has no such property.
  virtual bool SetProperty(const description::PropertyReader& property);
  // Called once everything in the description has been applied, before the creation handler.
  virtual void Loaded() {}

 private:
  TComponent* owner_;
  std::string name_;
  std::vector<TComponent*> components_;
};

}  // namespace platform
