#include "platform/drivers/x11/x11_presenter.h"

#include <X11/Xutil.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/graphics/pixel_buffer.h"

namespace platform::x11 {

namespace {

constexpr int kNativeByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
// How long a put may keep the segment before we stop waiting for a server that hangs.
constexpr int kServerWaitMs = 1000;

struct Completion {
  int type;
  Window window;
};

// The server's notes that it has finished with this window's segment.
Bool IsCompletion(Display*, XEvent* event, XPointer arg) {
  const auto* wanted = reinterpret_cast<const Completion*>(arg);
  return event->type == wanted->type &&
         reinterpret_cast<const XShmCompletionEvent*>(event)->drawable == wanted->window;
}

}  // namespace

Presenter::Presenter(Connection& connection, Window window)
    : connection_(connection), window_(window) {
  XGCValues values{};
  values.graphics_exposures = False;
  gc_ = XCreateGC(connection_.Get(), window_, GCGraphicsExposures, &values);
}

Presenter::~Presenter() {
  ReleaseShm();
  if (gc_) XFreeGC(connection_.Get(), gc_);
}

void Presenter::Put(const PixelBuffer& pixels, const TRect& region, int windowWidth,
                    int windowHeight) {
  if (!gc_ || connection_.Lost()) return;
  TRect clipped{std::max(region.left, 0), std::max(region.top, 0),
                std::min({region.right, pixels.Width(), windowWidth}),
                std::min({region.bottom, pixels.Height(), windowHeight})};
  if (clipped.IsEmpty()) return;
  bool large = static_cast<long>(clipped.Width()) * clipped.Height() >= kShmMinPixels;
  if (large && connection_.ShmUsable() && PutShm(pixels, clipped)) return;
  PutPlain(pixels, clipped);
}

void Presenter::PutPlain(const PixelBuffer& pixels, const TRect& region) {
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
  XPutImage(connection_.Get(), window_, gc_, &plain_, region.left, region.top, region.left,
            region.top, static_cast<unsigned>(region.Width()),
            static_cast<unsigned>(region.Height()));
}

bool Presenter::PutShm(const PixelBuffer& pixels, const TRect& region) {
  WaitForServer();
  if (!EnsureShm(pixels.Width(), pixels.Height())) return false;
  const int rowBytes = region.Width() * 4;
  for (int y = region.top; y < region.bottom; ++y)
    std::memcpy(shmImage_->data + static_cast<long>(y) * shmImage_->bytes_per_line +
                    static_cast<long>(region.left) * 4,
                pixels.Row(y) + region.left, static_cast<std::size_t>(rowBytes));
  // The completion event the server sends back moves the last processed request past this
  // one, which tells the next put that the segment is free again.
  pendingSerial_ = NextRequest(connection_.Get());
  XShmPutImage(connection_.Get(), window_, gc_, shmImage_, region.left, region.top, region.left,
               region.top, static_cast<unsigned>(region.Width()),
               static_cast<unsigned>(region.Height()), True);
  return true;
}

bool Presenter::EnsureShm(int width, int height) {
  if (shmImage_ && shmImage_->width == width && shmImage_->height == height) return true;
  ReleaseShm();
  if (shmFailed_) return false;
  Display* display = connection_.Get();
  shmImage_ =
      XShmCreateImage(display, connection_.GetVisual(), connection_.Depth(), ZPixmap, nullptr,
                      &shm_, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // The segment is filled by plain copies, so it has to be laid out exactly like our pixels.
  if (!shmImage_ || shmImage_->bits_per_pixel != 32 || shmImage_->byte_order != kNativeByteOrder) {
    ReleaseShm();
    shmFailed_ = true;
    return false;
  }
  shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(shmImage_->bytes_per_line) * height,
                      IPC_CREAT | 0600);
  if (shm_.shmid >= 0) {
    shm_.shmaddr = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    if (shm_.shmaddr == reinterpret_cast<char*>(-1)) shm_.shmaddr = nullptr;
  }
  bool attached = false;
  if (shm_.shmaddr) {
    shmImage_->data = shm_.shmaddr;
    shm_.readOnly = True;
    connection_.BeginTrap();
    XShmAttach(display, &shm_);
    attached = !connection_.EndTrap();
    shmAttached_ = attached;
  }
  // Once the server holds it, the segment goes away with the last detach, even if we crash.
  if (shm_.shmid >= 0) shmctl(shm_.shmid, IPC_RMID, nullptr);
  if (!attached) {
    ReleaseShm();
    shmFailed_ = true;
    return false;
  }
  return true;
}

void Presenter::ReleaseShm() {
  if (!shmImage_ && !shm_.shmaddr) return;
  Display* display = connection_.Get();
  if (shmAttached_) {
    WaitForServer();
    XShmDetach(display, &shm_);
    XSync(display, False);
    shmAttached_ = false;
  }
  if (shm_.shmaddr) shmdt(shm_.shmaddr);
  if (shmImage_) {
    shmImage_->data = nullptr;  // the segment is not Xlib's to free
    XDestroyImage(shmImage_);
  }
  shmImage_ = nullptr;
  shm_ = XShmSegmentInfo{};
  pendingSerial_ = 0;
}

void Presenter::WaitForServer() {
  if (pendingSerial_ == 0) return;
  Display* display = connection_.Get();
  Completion ours{connection_.ShmCompletionType(), window_};
  XEvent completion;
  while (!connection_.Lost() && LastKnownRequestProcessed(display) < pendingSerial_) {
    // Looking through the queue flushes our requests and reads what the server has sent, which
    // moves the last processed request on (XPending would not read while events are queued).
    if (XCheckIfEvent(display, &completion, IsCompletion, reinterpret_cast<XPointer>(&ours)))
      continue;
    pollfd wait{connection_.Fd(), POLLIN, 0};
    int ready = poll(&wait, 1, kServerWaitMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) break;  // a server that hangs gets the segment back anyway
    if (ready < 0 || (wait.revents & (POLLERR | POLLHUP | POLLNVAL))) {
      connection_.MarkLost();
      break;
    }
  }
  pendingSerial_ = 0;
}

}  // namespace platform::x11
