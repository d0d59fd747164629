#include "platform/core/driver.h"

#include <cstdio>

namespace platform {

WindowId Driver::AdoptNativeWindow(std::uint64_t, PixelBuffer&, std::string& error) {
  error = "this display lends no other program's windows to draw in";
  return 0;
}

void Driver::MessageBoxShown(WindowId, std::string_view caption, std::string_view text) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
               static_cast<int>(text.size()), text.data());
  // The C library buffers stderr when it is a file (a log): the line goes out with the box.
  std::fflush(stderr);
}

}  // namespace platform
