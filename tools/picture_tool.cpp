#include "tools/picture_tool.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/graphics/bitmap_reader.h"

namespace tools {

int RunPictureTool(int argc, char** argv, const char* extension,
                   const std::function<bool(const platform::TBitmap&, const char* path)>& write) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s INPUT.bitmap OUTPUT.%s\n", argv[0], extension);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in.is_open()) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    const std::string name = argv[1];
    const platform::TBitmap bitmap =
        platform::ReadBitmap(text.str(), name.substr(name.find_last_of('/') + 1));
    if (!write(bitmap, argv[2])) {
      std::remove(argv[2]);
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
      return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
    return 1;
  }
  return 0;
}

}  // namespace tools
