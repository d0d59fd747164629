/*
 * Builds a form from its embedded description: the text is looked up, parsed into a tree of nodes,
 * and applied by a Loader. One depth-first walk sets properties and creates children; after it the
 * form's published fields are bound, and the Loaded calls come last. An error ends the load by
 * exception where it is found, with no rollback of what was applied before.
 */
#include "platform/description/loader.h"

#include <string>

#include "platform/base/exception.h"
#include "platform/controls/form.h"
#include "platform/core/property_reader.h"
#include "platform/core/property_table.h"
#include "platform/description/class_registry.h"
#include "platform/description/reader.h"
#include "platform/runtime/resources.h"

namespace platform::description {

namespace {

class Loader {
 public:
  Loader(TForm& form, std::string_view file)
      : form_(form), file_(file), handlers_([&form](std::string_view name) {
          // Looks handler names up in the form's published methods; a form that publishes nothing
          // gives an empty event.
          const PublishedMembers* published = form.Published();
          return published ? published->Handler(form, name) : TNotifyEvent{};
        }) {}

  void Load(const ObjectNode& root) {
    // Checked before the first change to the form.
    if (root.className != form_.ClassName())
      Fail(root.line, "describes " + root.className + ", not " + std::string(form_.ClassName()));
    form_.SetName(root.name);
    Apply(form_, root);
    BindFields(root);
    // Loaded runs once the whole tree exists and the fields are bound: a parent before its
    // children, the form last.
    for (TComponent* component : loaded_)
      component->Loaded();
    form_.Loaded();
  }

 private:
  // Applies a node's properties in file order, then creates its children. The recursion is as deep
  // as the objects nest, which Parse limits to kMaxDepth.
  void Apply(TComponent& component, const ObjectNode& node) {
    for (const Property& property : node.properties) {
      PropertyReader reader(property, file_, handlers_);
      const PropertyTable::Entry* entry = component.Properties().Find(property.name);
      if (!entry) Fail(property.line, node.className + " has no property " + property.name);
      entry->apply(component, reader);
    }
    for (const ObjectNode& child : node.children) {
      // The form is the owner at any depth; the enclosing component becomes the parent below.
      TComponent* created = CreateComponent(child.className, form_);
      if (!created) Fail(child.line, "unknown class " + child.className);
      // Named and placed before its own properties are applied, so their setters run on a
      // component that has a parent.
      created->SetName(child.name);
      if (!created->SetParentComponent(component))
        Fail(child.line, "a " + child.className + " cannot be placed in " + node.className);
      loaded_.push_back(created);
      Apply(*created, child);
    }
  }

  // Every field the form class publishes receives the component of its name and class.
  void BindFields(const ObjectNode& root) {
    const PublishedMembers* published = form_.Published();
    if (!published) return;
    for (const PublishedMembers::Field& field : published->Fields()) {
      TComponent* component = form_.FindComponent(field.name);
      std::string wanted = std::string(field.className) + " named " + std::string(field.name);
      if (!component) Fail(root.line, root.className + " needs a " + wanted);
      // The assignment checks the type, so a component with the right name but another class is
      // reported, not stored.
      if (!field.assign(form_, *component))
        Fail(root.line, std::string(field.name) + " is a " + std::string(component->ClassName()) +
                            ", not a " + std::string(field.className));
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
