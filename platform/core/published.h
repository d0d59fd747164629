#pragma once

#include <initializer_list>
#include <span>
#include <string_view>
#include <type_traits>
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

// The published members of the form class Form, as two tables. A form class does not build one
// itself: TRELVO_PUBLISHED below writes it from the list that declares the members.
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

// Declares a form class's published fields and handlers from one list, and its Published() table
// from the same list, so a member is named once in its class. In the class, a list macro
// TRELVO_CFG_FRM_PUBLISHED(FIELD, HANDLER) expanding to
//
//   FIELD(platform::TSpinEdit, spnSpeed) HANDLER(FormCreate)
//
// and then TRELVO_PUBLISHED(TRELVO_CFG_FRM_PUBLISHED) declare `platform::TSpinEdit* spnSpeed`,
// `void FormCreate(platform::TObject*)` and the Published() override that binds spnSpeed to the
// component of that name and resolves the handler name FormCreate.
#define TRELVO_PUBLISHED(LIST)                                       \
  LIST(TRELVO_DETAIL_DECLARE_FIELD, TRELVO_DETAIL_DECLARE_HANDLER)   \
  const ::platform::PublishedMembers* Published() const override {   \
    using Self = std::remove_cvref_t<decltype(*this)>;               \
    static const ::platform::PublishedTable<Self> table(             \
        {LIST(TRELVO_DETAIL_FIELD_ENTRY, TRELVO_DETAIL_NOTHING)},    \
        {LIST(TRELVO_DETAIL_NOTHING, TRELVO_DETAIL_HANDLER_ENTRY)}); \
    return &table;                                                   \
  }

#define TRELVO_DETAIL_DECLARE_FIELD(Class, name) Class* name = nullptr;
#define TRELVO_DETAIL_DECLARE_HANDLER(name) void name(::platform::TObject* sender);
#define TRELVO_DETAIL_FIELD_ENTRY(Class, name) ::platform::PublishedField<&Self::name>(#name),
#define TRELVO_DETAIL_HANDLER_ENTRY(name) {#name, &Self::name},
#define TRELVO_DETAIL_NOTHING(...)
