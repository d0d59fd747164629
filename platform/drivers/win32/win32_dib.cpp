#include "platform/drivers/win32/win32_dib.h"

#include "platform/win32/windows_api.h"

#include "platform/graphics/pixel_buffer.h"

namespace platform::win32 {

namespace {

BITMAPINFO TopDown(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // negative: rows top to bottom, as the buffer keeps them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace

DibMemory::DibMemory() : memoryDc_(CreateCompatibleDC(nullptr)) {}

DibMemory::~DibMemory() {
  GiveBack();
  if (memoryDc_) DeleteDC(static_cast<HDC>(memoryDc_));
}

std::uint32_t* DibMemory::Lend(int width, int height, bool& zeroed) {
  GiveBack();
  if (!memoryDc_ || width <= 0 || height <= 0) return nullptr;
  BITMAPINFO info = TopDown(width, height);
  void* bits = nullptr;
  HBITMAP section =
      CreateDIBSection(static_cast<HDC>(memoryDc_), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) return nullptr;
  section_ = section;
  bits_ = static_cast<std::uint32_t*>(bits);
  previous_ = SelectObject(static_cast<HDC>(memoryDc_), section);
  zeroed = true;  // a new section's memory comes zero-filled
  return bits_;
}

void DibMemory::GiveBack() {
  if (!section_) return;
  SelectObject(static_cast<HDC>(memoryDc_), static_cast<HGDIOBJ>(previous_));
  DeleteObject(static_cast<HBITMAP>(section_));
  section_ = nullptr;
  previous_ = nullptr;
  bits_ = nullptr;
}

void DibMemory::Blit(void* dc, const PixelBuffer& pixels, const TRect& region) const {
  const TRect area = Intersect(region, TRect{0, 0, pixels.Width(), pixels.Height()});
  if (area.IsEmpty()) return;
  HDC target = static_cast<HDC>(dc);
  if (section_ && pixels.Data() == bits_) {
    BitBlt(target, area.left, area.top, area.Width(), area.Height(), static_cast<HDC>(memoryDc_),
           area.left, area.top, SRCCOPY);
    return;
  }
  // The buffer's own memory, described as a top-down DIB. SetDIBitsToDevice counts the source
  // rectangle's y from the bottom of the picture even for a top-down one.
  BITMAPINFO info = TopDown(pixels.Width(), pixels.Height());
  SetDIBitsToDevice(target, area.left, area.top, static_cast<DWORD>(area.Width()),
                    static_cast<DWORD>(area.Height()), area.left, pixels.Height() - area.bottom, 0,
                    static_cast<UINT>(pixels.Height()), pixels.Data(), &info, DIB_RGB_COLORS);
}

}  // namespace platform::win32
