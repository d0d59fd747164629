#include "platform/runtime/format_settings.h"

#include <locale>
#include <stdexcept>

namespace platform {

// Read once from the locale the environment names, without changing the program's own, which
// stays "C" for everything else.
char DecimalSeparator() {
  static const char separator = [] {
    try {
      return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
    } catch (const std::runtime_error&) {
      return '.';  // the environment names a locale this system does not have
    }
  }();
  return separator;
}

}  // namespace platform
