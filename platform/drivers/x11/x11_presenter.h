#pragma once

#include "platform/drivers/x11/x11_xlib.h"

#include <X11/extensions/XShm.h>

#include "platform/core/types.h"
#include "platform/drivers/x11/x11_connection.h"

namespace platform {
class PixelBuffer;
}

namespace platform::x11 {

// Puts a window's pixels on the screen, a region at a time. Large regions go through a shared
// memory segment (MIT-SHM); small ones, and every region when the server shares no memory,
// are sent in the request itself, straight from the pixel buffer. Nothing is allocated unless
// the buffer's size has changed.
class Presenter {
 public:
  Presenter(Connection& connection, Window window);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Sends `region` of the pixels, clipped to the pixels and to the window's size.
  void Put(const PixelBuffer& pixels, const TRect& region, int windowWidth, int windowHeight);

  // Regions of at least this many pixels use the shared segment. Measured on a local server:
  // below about 256x256 the copy into the request costs less than the segment's round trip to
  // the server; a whole 1024x768 frame goes two to three times faster through the segment.
  static constexpr int kShmMinPixels = 256 * 256;

 private:
  void PutPlain(const PixelBuffer& pixels, const TRect& region);
  bool PutShm(const PixelBuffer& pixels, const TRect& region);
  bool EnsureShm(int width, int height);
  void ReleaseShm();
  // Returns once the server has finished reading the segment for the last put.
  void WaitForServer();

  Connection& connection_;
  Window window_;
  GC gc_ = nullptr;
  XImage plain_{};  // describes the pixel buffer in place
  XShmSegmentInfo shm_{};
  XImage* shmImage_ = nullptr;
  bool shmAttached_ = false;
  bool shmFailed_ = false;
  unsigned long pendingSerial_ = 0;  // the put that reads the segment; 0 when none is pending
};

}  // namespace platform::x11
