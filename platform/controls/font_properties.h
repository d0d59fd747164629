#pragma once

#include <vector>

#include "platform/core/property_table.h"
#include "platform/graphics/font.h"

namespace platform {

// `entries` and the Font.* properties, which forms and controls publish alike. Each changes one
// part of the font C has (a control's is its parent's until it has its own) and hands the whole
// font back through SetFont().
template <typename C>
std::vector<description::PropertyTable::Entry> WithFontProperties(
    std::vector<description::PropertyTable::Entry> entries) {
  using P = description::Published<C>;
  using description::PropertyReader;
  const auto change = [](auto part) {
    return [part](C& c, const PropertyReader& r) {
      TFont font = c.Font();
      part(font, r);
      c.SetFont(font);
    };
  };
  entries.push_back(P::Custom(
      "Font.Name", change([](TFont& font, const PropertyReader& r) { font.name = r.String(); })));
  entries.push_back(P::Custom("Font.Height", change([](TFont& font, const PropertyReader& r) {
                                font.height = static_cast<int>(r.Integer(-32768, 32767));
                              })));
  entries.push_back(P::Custom(
      "Font.Color", change([](TFont& font, const PropertyReader& r) { font.color = r.Color(); })));
  return entries;
}

}  // namespace platform
