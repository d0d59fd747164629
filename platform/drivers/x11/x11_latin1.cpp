/*
 * Decodes UTF-8 one sequence at a time and keeps the code points that fit in one byte.
 */
#include "platform/drivers/x11/x11_latin1.h"

namespace platform::x11 {

std::string ToLatin1(std::string_view utf8) {
  std::string latin1;
  latin1.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    int extra = lead < 0x80             ? 0
                : (lead & 0xE0) == 0xC0 ? 1
                : (lead & 0xF0) == 0xE0 ? 2
                : (lead & 0xF8) == 0xF0 ? 3
                                        : -1;
    // Also catches a sequence cut off by the end of the text, so the loop below never reads past
    // it.
    if (extra < 0 || i + 1 + extra > utf8.size()) {
      latin1 += '?';
      ++i;
      continue;
    }
    // The bytes C3 A9 give 3, then 3 * 64 + 0x29 = 0xE9.
    unsigned long code = extra == 0 ? lead : lead & (0x3F >> extra);
    bool valid = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(utf8[i + k]);
      valid = valid && (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    latin1 += valid && code < 0x100 ? static_cast<char>(code) : '?';
    // After a broken sequence just the lead is skipped, so the bytes behind it are decoded afresh.
    i += valid ? extra + 1 : 1;
  }
  return latin1;
}

}  // namespace platform::x11
