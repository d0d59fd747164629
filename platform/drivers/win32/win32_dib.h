#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/graphics/pixel_memory.h"

namespace platform {
class PixelBuffer;
}

namespace platform::win32 {

// A window's pixels in a top-down 32-bit DIB section, lent to its pixel buffer: the canvas
// draws straight into what GDI blits from, so the picture is held once. A buffer that could not
// borrow (no memory for a section) keeps its own pixels, and they go out through
// SetDIBitsToDevice instead.
class DibMemory final : public PixelMemory {
 public:
  DibMemory();
  ~DibMemory();
  DibMemory(const DibMemory&) = delete;
  DibMemory& operator=(const DibMemory&) = delete;

  std::uint32_t* Lend(int width, int height, bool& zeroed) override;
  void GiveBack() override;
  void Leave() override { GiveBack(); }

  // Puts `region` of the pixels (client coordinates, clipped to them) at the same place on the
  // device context `dc` (an HDC).
  void Blit(void* dc, const PixelBuffer& pixels, const TRect& region) const;

 private:
  void* memoryDc_;            // HDC the section is selected into
  void* section_ = nullptr;   // HBITMAP
  void* previous_ = nullptr;  // the bitmap the DC came with
  std::uint32_t* bits_ = nullptr;
};

}  // namespace platform::win32
