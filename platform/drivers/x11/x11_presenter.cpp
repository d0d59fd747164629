#include "platform/drivers/x11/x11_presenter.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>

#include "platform/graphics/pixel_buffer.h"

namespace platform::x11 {

namespace {

constexpr int kNativeByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

}  // namespace

Presenter::Presenter(Connection& connection, Window window, TColor background, bool ownWindow)
    : connection_(connection),
      window_(window),
      background_(connection.NativePixel(PixelBuffer::ToNative(background))),
      ownWindow_(ownWindow) {
  XGCValues values{};
  values.graphics_exposures = False;
  values.foreground = background_;
  gc_ = XCreateGC(connection_.Get(), window_, GCGraphicsExposures | GCForeground, &values);
}

Presenter::~Presenter() {
  Release();
  if (gc_) XFreeGC(connection_.Get(), gc_);  // also frees Xlib's own record of it
}

void Presenter::Attach(PixelBuffer& pixels) {
  if (borrower_ == &pixels || !connection_.ShmUsable()) return;
  borrower_ = &pixels;
  pixels.UseMemory(this);
}

void Presenter::Release() {
  // The buffer takes its pixels home, which gives the segment back.
  if (borrower_) borrower_->UseMemory(nullptr);
  GiveBack();
}

void Presenter::Leave() {
  borrower_ = nullptr;
  GiveBack();
}

std::uint32_t* Presenter::Lend(int width, int height, bool& zeroed) {
  GiveBack();
  if (shmFailed_ || connection_.Lost() || width <= 0 || height <= 0) return nullptr;
  Display* display = connection_.Get();
  shmImage_ =
      XShmCreateImage(display, connection_.GetVisual(), connection_.Depth(), ZPixmap, nullptr,
                      &shm_, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // The buffer's rows are packed 32-bit pixels: the segment has to be laid out the same.
  if (!shmImage_ || shmImage_->bits_per_pixel != 32 || shmImage_->byte_order != kNativeByteOrder ||
      shmImage_->bytes_per_line != width * 4) {
    GiveBack();
    shmFailed_ = true;
    return nullptr;
  }
  shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(width) * height * 4, IPC_CREAT | 0600);
  if (shm_.shmid < 0) {
    GiveBack();
    return nullptr;
  }
  void* address = shmat(shm_.shmid, nullptr, 0);
  // Marked for removal at once: it goes when the last of us and the server lets go, even after
  // a crash. The attach goes out with the next flush; the connection was probed at opening, so
  // a server that cannot attach our segments never gets here.
  shmctl(shm_.shmid, IPC_RMID, nullptr);
  if (address == reinterpret_cast<void*>(-1)) {
    GiveBack();
    return nullptr;
  }
  shm_.shmaddr = static_cast<char*>(address);
  shm_.readOnly = True;
  shmImage_->data = shm_.shmaddr;
  XShmAttach(display, &shm_);
  zeroed = true;  // fresh segments are zero-filled by the kernel
  return reinterpret_cast<std::uint32_t*>(shm_.shmaddr);
}

void Presenter::GiveBack() {
  if (shm_.shmaddr) {
    // The server keeps its own mapping until it handles the detach, after every put before it.
    if (!connection_.Lost()) XShmDetach(connection_.Get(), &shm_);
    shmdt(shm_.shmaddr);
  }
  if (shmImage_) {
    shmImage_->data = nullptr;  // the segment is not Xlib's to free
    XDestroyImage(shmImage_);
  }
  shmImage_ = nullptr;
  shm_ = XShmSegmentInfo{};
}

void Presenter::FollowBackground(const PixelBuffer& pixels) {
  unsigned long background = connection_.NativePixel(PixelBuffer::ToNative(pixels.Background()));
  if (background == background_) return;
  background_ = background;
  if (ownWindow_) XSetWindowBackground(connection_.Get(), window_, background_);
  XSetForeground(connection_.Get(), gc_, background_);
}

void Presenter::Put(const PixelBuffer& pixels, const TRect& region) {
  if (!gc_ || window_ == None || connection_.Lost()) return;
  TRect clipped = Intersect(region, TRect{0, 0, pixels.Width(), pixels.Height()});
  if (clipped.IsEmpty()) return;
  FollowBackground(pixels);
  if (Intersect(clipped, pixels.Drawn()).IsEmpty()) {
    XFillRectangle(connection_.Get(), window_, gc_, clipped.left, clipped.top,
                   static_cast<unsigned>(clipped.Width()), static_cast<unsigned>(clipped.Height()));
    return;
  }
  PutImage(pixels, clipped);
}

void Presenter::Repaint(const PixelBuffer& pixels, const TRect& region) {
  if (!gc_ || window_ == None || connection_.Lost()) return;
  if (!ownWindow_) return Put(pixels, region);
  FollowBackground(pixels);
  TRect drawn =
      Intersect(Intersect(region, pixels.Drawn()), TRect{0, 0, pixels.Width(), pixels.Height()});
  if (!drawn.IsEmpty()) PutImage(pixels, drawn);
}

void Presenter::PutImage(const PixelBuffer& pixels, const TRect& region) {
  Display* display = connection_.Get();
  const auto w = static_cast<unsigned>(region.Width());
  const auto h = static_cast<unsigned>(region.Height());
  if (shmImage_ && pixels.Data() == reinterpret_cast<const std::uint32_t*>(shm_.shmaddr)) {
    XShmPutImage(display, window_, gc_, shmImage_, region.left, region.top, region.left, region.top,
                 w, h, False);
    return;
  }
  if (const Pixel16Format* format = connection_.Pixel16())
    return converted_.Put(display, window_, gc_, connection_.Depth(), *format, pixels, region);
  // The image header is rebuilt in place each time: the buffer may have moved or changed size.
  plain_ = XImage{};
  plain_.width = pixels.Width();
  plain_.height = pixels.Height();
  plain_.format = ZPixmap;
  plain_.data = reinterpret_cast<char*>(const_cast<std::uint32_t*>(pixels.Data()));
  plain_.byte_order = kNativeByteOrder;
  plain_.bitmap_unit = 32;
  plain_.bitmap_bit_order = kNativeByteOrder;
  plain_.bitmap_pad = 32;
  plain_.depth = connection_.Depth();
  plain_.bytes_per_line = pixels.Width() * 4;
  plain_.bits_per_pixel = 32;
  plain_.red_mask = 0xFF0000;
  plain_.green_mask = 0xFF00;
  plain_.blue_mask = 0xFF;
  if (!XInitImage(&plain_)) return;
  XPutImage(display, window_, gc_, &plain_, region.left, region.top, region.left, region.top, w, h);
}

}  // namespace platform::x11
