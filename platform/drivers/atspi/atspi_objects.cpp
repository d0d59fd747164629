/*
 * Gives windows and controls numbered object paths and turns such paths back into objects. Two
 * maps hold the same pairs in opposite directions, so PathOf and Forget change both together. Find
 * also wants the object's topmost parent among the shown windows, so a hidden window's path leads
 * nowhere though its number is kept.
 */
#include "platform/drivers/atspi/atspi_objects.h"

#include <algorithm>
#include <charconv>

namespace platform::atspi {

namespace {
constexpr std::string_view kObjectPrefix = "/org/a11y/atspi/accessible/";
}

std::string ExportedApplication::PathOf(const Accessible& object) {
  auto [at, added] = ids_.try_emplace(&object, next_);
  if (added) objects_[next_++] = const_cast<Accessible*>(&object);
  return std::string(kObjectPrefix) + std::to_string(at->second);
}

Accessible* ExportedApplication::Find(std::string_view path) const {
  if (!path.starts_with(kObjectPrefix)) return nullptr;
  std::string_view number = path.substr(kObjectPrefix.size());
  std::uint32_t id = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), id);
  // The whole rest must be a number: "12" passes, while "root", "12/3" and an empty rest do not.
  if (error != std::errc() || end != number.data() + number.size()) return nullptr;
  auto found = objects_.find(id);
  if (found == objects_.end() || !Exported(*found->second)) return nullptr;
  return found->second;
}

void ExportedApplication::Forget(const Accessible& object) {
  std::erase(windows, &object);
  auto found = ids_.find(&object);
  if (found == ids_.end()) return;
  objects_.erase(found->second);
  ids_.erase(found);
}

bool ExportedApplication::Exported(const Accessible& object) const {
  const Accessible* window = &object;
  while (window->AccessibleParent())
    window = window->AccessibleParent();
  return std::ranges::find(windows, window) != windows.end();
}

}  // namespace platform::atspi
