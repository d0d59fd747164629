#pragma once

#include "platform/drivers/x11/x11_xlib.h"

#include <X11/extensions/XShm.h>

#include "platform/base/types.h"
#include "platform/drivers/x11/x11_connection.h"
#include "platform/graphics/pixel_memory.h"

namespace platform {
class PixelBuffer;
}

namespace platform::x11 {

// Puts a window's pixels on the screen, a region at a time, in one request. When the server
// shares memory with us (MIT-SHM), the pixel buffer itself lives in a segment lent from here,
// so the canvas draws straight into what the server reads and the screen is held once; a put
// is then a few bytes, with no copy and no reply awaited. Otherwise the pixels go in the
// request. A region nobody has drawn on since the last fill is sent as a plain fill.
class Presenter final : public PixelMemory {
 public:
  // `ownWindow`: the window is ours, so its background is ours to set and the server paints
  // it wherever the pixels are exposed; a host's window shows its own background there.
  Presenter(Connection& connection, Window window, TColor background, bool ownWindow);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Lends `pixels` memory to live in, when there is memory to share; Release ends that. Again
  // for the same pixels, nothing.
  void Attach(PixelBuffer& pixels);
  void Release();
  // The window was made again: the puts go to the new one.
  void SetWindow(Window window) { window_ = window; }

  // Sends `region` of the pixels, clipped to them.
  void Put(const PixelBuffer& pixels, const TRect& region);
  // An exposed region: the server has painted it in the window's background already, so only
  // what was drawn there needs pixels.
  void Repaint(const PixelBuffer& pixels, const TRect& region);

  std::uint32_t* Lend(int width, int height, bool& zeroed) override;
  void GiveBack() override;
  void Leave() override;

 private:
  void PutImage(const PixelBuffer& pixels, const TRect& region);
  // The window's background and the fill colour follow the buffer's.
  void FollowBackground(const PixelBuffer& pixels);

  Connection& connection_;
  Window window_;
  GC gc_ = nullptr;
  unsigned long background_;  // native pixel of the window's background and the GC's colour
  bool ownWindow_;
  XImage plain_{};            // describes a buffer of our own in place
  ConvertedImage converted_;  // on a display of 16 bits a pixel
  PixelBuffer* borrower_ = nullptr;
  XShmSegmentInfo shm_{};
  XImage* shmImage_ = nullptr;
  bool shmFailed_ = false;
};

}  // namespace platform::x11
