#pragma once

#include <string_view>

#include "platform/core/node.h"

// The window-description format, read line by line; indentation is free and blank lines are
// ignored.
//
//   # a comment: a whole line whose first non-blank character is '#'
//   object ScrnFrm: TScrnFrm      one root object per file; `object Name: Class` ... `end`
//     Left = 208                  nests; names and classes are identifiers
//     Font.Name = 'System'        property names may be dotted; one value per property
//     object tmrTick: TTimer
//       Interval = $7D00
//     end
//   end
//
// Values: integers (optional sign, decimal or `$` hexadecimal, within int64); strings in single
// quotes on one line, '' standing for a quote, bytes passed through as written (UTF-8);
// identifiers [A-Za-z_][A-Za-z0-9_]* (True, bsNone, handler names: read, not interpreted);
// sets of identifiers `[a, b]`, possibly empty `[]`. Nothing may follow a value on its line.
// `object` and `end` are reserved. A property name appears once per object and a child name
// once per parent. Objects nest at most kMaxDepth deep, so no input can exhaust the stack.

namespace platform::description {

inline constexpr int kMaxDepth = 64;

// Reads the text of one window description. Throws EDescriptionError naming the file and line
// of the first fault.
ObjectNode Parse(std::string_view text, std::string_view fileName);

}  // namespace platform::description
