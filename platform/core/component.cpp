#include "platform/core/component.h"

#include <algorithm>

#include "platform/core/property_table.h"

namespace platform {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_) std::erase(owner_->components_, this);
}

void TComponent::DestroyComponents() {
  while (!components_.empty())
    delete components_.back();  // each one unlinks itself
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  auto it = std::ranges::find_if(components_, [&](TComponent* c) { return c->Name() == name; });
  return it == components_.end() ? nullptr : *it;
}

const description::PropertyTable& TComponent::Properties() const {
  using P = description::Published<TComponent>;
  static const description::PropertyTable table(
      nullptr, {P::Custom("Name", [](TComponent& c, const description::PropertyReader& r) {
        c.SetName(std::string(r.Identifier()));
      })});
  return table;
}

bool TComponent::SetParentComponent(TComponent& parent) {
  return &parent == owner_;
}

}  // namespace platform
