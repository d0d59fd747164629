/*
 * Searches a class's own table and then its chain of base tables, stopping at the first match, so
 * a derived entry hides an inherited one.
 */
#include "platform/core/property_table.h"

#include <algorithm>

namespace platform::description {

const PropertyTable::Entry* PropertyTable::Find(std::string_view name) const {
  for (const PropertyTable* table = this; table; table = table->base_) {
    auto it = std::ranges::find(table->entries_, name, &Entry::name);
    if (it != table->entries_.end()) return &*it;
  }
  return nullptr;
}

}  // namespace platform::description
