#include "platform/core/object.h"

#include <algorithm>

#include "platform/description/property_reader.h"

namespace platform {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  while (!components_.empty())
    delete components_.back();  // each one unlinks itself
  if (owner_) std::erase(owner_->components_, this);
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  auto it = std::ranges::find_if(components_, [&](TComponent* c) { return c->Name() == name; });
  return it == components_.end() ? nullptr : *it;
}

bool TComponent::SetProperty(const description::PropertyReader& property) {
  if (property.Name() == "Name") {
    SetName(std::string(property.Identifier()));
    return true;
  }
  return false;
}

}  // namespace platform
