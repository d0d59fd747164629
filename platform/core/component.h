#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/object.h"

namespace platform {

namespace description {
class PropertyTable;
}

// A component belongs to its owner, which destroys it: the last one added goes first.
// Every class a description can name carries its name as kClassName.
class TComponent : public TObject {
 public:
  static constexpr std::string_view kClassName = "TComponent";

  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  virtual std::string_view ClassName() const { return kClassName; }
  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  const std::vector<TComponent*>& Components() const { return components_; }
  TComponent* FindComponent(std::string_view name) const;

  // The properties a description may set on this class.
  virtual const description::PropertyTable& Properties() const;
  // Places the component inside the object that encloses it in a description; false when it
  // cannot be placed there. Components that are not controls belong to the form alone.
  virtual bool SetParentComponent(TComponent& parent);
  // Called once everything in the description has been applied, before the creation handler.
  virtual void Loaded() {}

 protected:
  // Destroys the owned components now, for owners whose own members those components use.
  void DestroyComponents();

 private:
  TComponent* owner_;
  std::string name_;
  std::vector<TComponent*> components_;
};

}  // namespace platform
