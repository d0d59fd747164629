#pragma once

// The settings dialog's client size and where its buttons lie in its client area, read from
// resources/cfg_frm.form itself: the tests click them there on every platform, and the sizes
// are stated once, in the description.

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/core/node.h"
#include "platform/description/reader.h"

namespace e2e {

struct DialogPoint {
  int x, y;
};

struct DialogLayout {
  int clientWidth = 0;
  int clientHeight = 0;
  // The middle of each button.
  DialogPoint ok{};
  DialogPoint cancel{};
  DialogPoint preview{};
};

namespace detail {

inline int IntegerOf(const platform::description::ObjectNode& node, std::string_view name) {
  for (const auto& property : node.properties)
    if (property.name == name) return static_cast<int>(property.value.integer);
  return 0;
}

inline DialogPoint MiddleOf(const platform::description::ObjectNode& form, std::string_view name) {
  for (const auto& child : form.children)
    if (child.name == name)
      return DialogPoint{IntegerOf(child, "Left") + IntegerOf(child, "Width") / 2,
                         IntegerOf(child, "Top") + IntegerOf(child, "Height") / 2};
  return DialogPoint{};
}

}  // namespace detail

// Read once, on first use.
inline const DialogLayout& SettingsDialog() {
  static const DialogLayout layout = [] {
    std::ifstream in(std::string(TRELVO_SOURCE_DIR) + "/resources/cfg_frm.form");
    std::stringstream text;
    text << in.rdbuf();
    const platform::description::ObjectNode form =
        platform::description::Parse(text.str(), "cfg_frm.form");
    return DialogLayout{detail::IntegerOf(form, "ClientWidth"),
                        detail::IntegerOf(form, "ClientHeight"), detail::MiddleOf(form, "btnOK"),
                        detail::MiddleOf(form, "btnCancel"), detail::MiddleOf(form, "btnTest")};
  }();
  return layout;
}

}  // namespace e2e
