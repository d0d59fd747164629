#pragma once

#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace platform {

class TForm;

// What a form class publishes to its description besides properties: the methods that event
// properties name, and the fields that receive the components the description creates.
class PublishedMembers {
 public:
  struct Field {
    std::string_view name;
    std::string_view className;  // what the component must be
    // Stores the component in the form's field; false when it is not of the field's class.
    bool (*assign)(TForm& form, TComponent& component);
  };

  virtual TNotifyEvent Handler(TForm& form, std::string_view name) const = 0;
  virtual std::span<const Field> Fields() const = 0;

 protected:
  ~PublishedMembers() = default;
};

// The published members of the form class Form, as two tables:
//
//   static const platform::PublishedTable<TCfgFrm> kPublished(
//       {platform::PublishedField<&TCfgFrm::spnSpeed>("spnSpeed")},
//       {{"FormCreate", &TCfgFrm::FormCreate}});
template <typename Form>
class PublishedTable final : public PublishedMembers {
 public:
  struct Method {
    std::string_view name;
    void (Form::*method)(TObject* sender);
  };

  PublishedTable(std::initializer_list<Field> fields, std::initializer_list<Method> methods)
      : fields_(fields), methods_(methods) {}

  TNotifyEvent Handler(TForm& form, std::string_view name) const override {
    for (const Method& entry : methods_)
      if (entry.name == name)
        return [&form, method = entry.method](TObject* sender) {
          (static_cast<Form&>(form).*method)(sender);
        };
    return {};
  }
  std::span<const Field> Fields() const override { return fields_; }

 private:
  std::vector<Field> fields_;
  std::vector<Method> methods_;
};

namespace detail {
template <typename>
struct FieldTraits;
template <typename Form, typename Component>
struct FieldTraits<Component * Form::*> {
  using FormType = Form;
  using ComponentType = Component;
};
}  // namespace detail

// A field of a form class that receives the component of the same name.
template <auto Member>
PublishedMembers::Field PublishedField(std::string_view name) {
  using Traits = detail::FieldTraits<decltype(Member)>;
  using Component = typename Traits::ComponentType;
  return {name, Component::kClassName, [](TForm& form, TComponent& component) {
            auto* typed = dynamic_cast<Component*>(&component);
            if (!typed) return false;
            static_cast<typename Traits::FormType&>(form).*Member = typed;
            return true;
          }};
}

}  // namespace platform
