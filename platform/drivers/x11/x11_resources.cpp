#include "platform/drivers/x11/x11_resources.h"

#include <X11/Xatom.h>

#include <string>

namespace platform::x11 {

namespace {

constexpr int kDefault = 96;
constexpr int kMost = 960;

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && (blank(text.back()) || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// A number of digits with at most one decimal point, rounded to the nearest; -1 for any other.
int Rounded(std::string_view value) {
  long long whole = 0;
  int firstDecimal = -1;
  bool point = false;
  bool digits = false;
  for (char c : value) {
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return -1;
    digits = true;
    if (point) {
      if (firstDecimal < 0) firstDecimal = c - '0';
      continue;
    }
    whole = whole * 10 + (c - '0');
    if (whole > kMost) return -1;
  }
  if (!digits) return -1;
  return static_cast<int>(whole) + (firstDecimal >= 5 ? 1 : 0);
}

}  // namespace

int PixelsPerInchFrom(std::string_view resources) {
  int found = kDefault;
  // One resource a line, "name: value"; a later line of the same name wins, as in the database.
  while (!resources.empty()) {
    std::size_t end = resources.find('\n');
    std::string_view line = resources.substr(0, end);
    resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || Trimmed(line.substr(0, colon)) != "Xft.dpi") continue;
    int value = Rounded(Trimmed(line.substr(colon + 1)));
    found = value > 0 && value <= kMost ? value : kDefault;
  }
  return found;
}

int ScreenPixelsPerInch(Display* display, Window root) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  int pixelsPerInch = kDefault;
  if (XGetWindowProperty(display, root, XA_RESOURCE_MANAGER, 0, 1 << 16, False, XA_STRING, &type,
                         &format, &count, &after, &data) == Success &&
      data && type == XA_STRING && format == 8) {
    pixelsPerInch = PixelsPerInchFrom(std::string_view(reinterpret_cast<const char*>(data), count));
  }
  if (data) XFree(data);
  return pixelsPerInch;
}

}  // namespace platform::x11
