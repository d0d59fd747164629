#include "platform/description/loader.h"

#include <string>

#include "platform/core/exception.h"
#include "platform/core/form.h"
#include "platform/core/resources.h"
#include "platform/description/class_registry.h"
#include "platform/description/property_reader.h"
#include "platform/description/reader.h"

namespace platform::description {

namespace {

class Loader {
 public:
  Loader(TForm& form, std::string_view file)
      : form_(form),
        file_(file),
        handlers_([&form](std::string_view name) { return form.FindHandler(name); }) {}

  void Load(const ObjectNode& root) {
    if (root.className != form_.ClassName())
      Fail(root.line, "describes " + root.className + ", not " + std::string(form_.ClassName()));
    form_.SetName(root.name);
    Apply(form_, root);
    for (TComponent* component : loaded_)
      component->Loaded();
    form_.Loaded();
  }

 private:
  void Apply(TComponent& component, const ObjectNode& node) {
    for (const Property& property : node.properties) {
      PropertyReader reader(property, file_, handlers_);
      if (!component.SetProperty(reader))
        Fail(property.line, node.className + " has no property " + property.name);
    }
    for (const ObjectNode& child : node.children) {
      TComponent* created = CreateComponent(child.className, form_);
      if (!created) Fail(child.line, "unknown class " + child.className);
      created->SetName(child.name);
      loaded_.push_back(created);
      Apply(*created, child);
    }
  }

  [[noreturn]] void Fail(int line, const std::string& message) const {
    throw EDescriptionError(file_, line, message);
  }

  TForm& form_;
  std::string_view file_;
  PropertyReader::HandlerResolver handlers_;
  std::vector<TComponent*> loaded_;
};

}  // namespace

void LoadDescription(TForm& form) {
  std::string_view file = form.DescriptionName();
  std::optional<std::string_view> text = FindResource(file);
  if (!text) throw EDescriptionError(file, 0, "no such embedded description");
  Loader(form, file).Load(Parse(*text, file));
}

}  // namespace platform::description
