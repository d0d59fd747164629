#pragma once

namespace platform {
class TForm;
}

namespace platform::description {

// Reads the form's embedded description and applies it: the form's own properties, then each
// child component, created through the class registry and named; handlers are bound by name.
// Faults throw EDescriptionError naming the file and line.
void LoadDescription(TForm& form);

}  // namespace platform::description
