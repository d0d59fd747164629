#include "platform/system/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or unsets one variable for a test and puts the old value back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedVariable() { saved_ ? setenv(name_, saved_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(Environment, NamesTheDisplaysAndTheHostWindowAsTheyStand) {
  const struct {
    const char* value;  // null: unset
    std::string display;
    std::optional<std::string> window;
  } cases[] = {
      {nullptr, "", std::nullopt},
      {"", "", ""},  // set though empty: the command line decides what that means
      {":3.1", ":3.1", ":3.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    const ScopedVariable display("DISPLAY", c.value);
    const ScopedVariable wayland("WAYLAND_DISPLAY", c.value);
    const ScopedVariable window("XSCREENSAVER_WINDOW", c.value);
    EXPECT_EQ(platform::DisplayName(), c.display);
    EXPECT_EQ(platform::WaylandDisplayName(), c.display);
    EXPECT_EQ(platform::HostWindowName(), c.window);
  }
}

}  // namespace
