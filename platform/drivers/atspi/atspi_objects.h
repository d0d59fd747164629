#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/accessible.h"

namespace platform::atspi {

inline constexpr std::string_view kRootPath = "/org/a11y/atspi/accessible/root";
inline constexpr std::string_view kNullPath = "/org/a11y/atspi/null";
inline constexpr std::string_view kRegistry = "org.a11y.atspi.Registry";

// The application as it stands on the accessibility bus: its root object (the application,
// whose children are the shown windows) and a path for each window and control asked about,
// numbered as they are first named and forgotten as they go.
class ExportedApplication {
 public:
  std::string bus;                   // the unique name of our connection
  std::string name;                  // the program's, as readers list applications
  std::int32_t id = 0;               // the registry's number for the application
  std::vector<Accessible*> windows;  // shown, in the order they came up

  std::string PathOf(const Accessible& object);
  // Null for the root, a path of no object, or one that went.
  Accessible* Find(std::string_view path) const;
  bool IsRoot(std::string_view path) const { return path == kRootPath; }
  void Forget(const Accessible& object);
  // Only what a shown window holds is on the bus.
  bool Exported(const Accessible& object) const;

 private:
  std::map<const Accessible*, std::uint32_t> ids_;
  std::map<std::uint32_t, Accessible*> objects_;
  std::uint32_t next_ = 1;
};

}  // namespace platform::atspi
