#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::description {

// A property value as written in a description.
struct Value {
  enum class Kind { Integer, String, Identifier, Set };
  Kind kind = Kind::Integer;
  std::int64_t integer = 0;        // Integer
  std::string text;                // String (unquoted, UTF-8) or Identifier
  std::vector<std::string> items;  // Set: identifiers between [ and ]
};

struct Property {
  std::string name;  // may be dotted: Font.Name
  Value value;
  int line = 0;
};

// object Name: Class ... end
struct ObjectNode {
  std::string name;
  std::string className;
  int line = 0;
  std::vector<Property> properties;
  std::vector<ObjectNode> children;
};

}  // namespace platform::description
