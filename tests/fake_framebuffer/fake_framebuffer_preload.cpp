// Loaded into the X server with LD_PRELOAD by the tests: a framebuffer device where the machine
// has none, for the X server's fbdev video driver, which alone of the drivers here can turn its
// screen off (display power management). Opening the device (FRAMEBUFFER, else /dev/fb0) gives
// a descriptor of one memory file the size of the screen, which the driver maps as its video
// memory as it stands; the device's requests on it (its screen information, setting the mode,
// panning, the colour map, blanking) are answered here, and the driver's look at the device's
// class link in /sys finds one that is not on a PCI bus. The screen is 1024x768, or the size
// FAKE_FRAMEBUFFER_SIZE gives ("1920x1080"). Each blanking level is written to the server's
// error output ("fake framebuffer: blank N").

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/fb.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr unsigned kBitsPerPixel = 32;
constexpr unsigned kLargest = 8192;
const char* const kClassLink = "../../devices/platform/fake-framebuffer/graphics/fb0";

using Open = int (*)(const char*, int, ...);
using OpenAt = int (*)(int, const char*, int, ...);
using Ioctl = int (*)(int, unsigned long, ...);
using ReadLink = ssize_t (*)(const char*, char*, size_t);

fb_var_screeninfo screen;
fb_fix_screeninfo fixed;
// Room for the mode the driver may set, at most twice the screen in either direction.
unsigned memoryLength = 0;
int memory = -1;  // the memory file, kept open; each open gives a duplicate of it
dev_t memoryDevice = 0;
ino_t memoryInode = 0;

const char* DevicePath() {
  const char* path = getenv("FRAMEBUFFER");
  return path && *path ? path : "/dev/fb0";
}

bool IsDevice(const char* path) {
  return path && strcmp(path, DevicePath()) == 0;
}

bool IsClassLink(const char* path) {
  const char* device = strrchr(DevicePath(), '/');
  char link[64];
  snprintf(link, sizeof link, "/sys/class/graphics/%s", device ? device + 1 : DevicePath());
  return path && strcmp(path, link) == 0;
}

void Size(unsigned& width, unsigned& height) {
  width = 1024;
  height = 768;
  const char* size = getenv("FAKE_FRAMEBUFFER_SIZE");
  unsigned w = 0;
  unsigned h = 0;
  if (size && sscanf(size, "%ux%u", &w, &h) == 2 && w > 0 && h > 0 && w <= kLargest &&
      h <= kLargest) {
    width = w;
    height = h;
  }
}

// Timings of 60 Hz at 1024x768, 32 bits a pixel, red, green and blue in the low three bytes.
void Describe() {
  unsigned width = 0;
  unsigned height = 0;
  Size(width, height);
  memoryLength = width * kBitsPerPixel / 8 * height * 4;
  screen = {};
  screen.xres = screen.xres_virtual = width;
  screen.yres = screen.yres_virtual = height;
  screen.bits_per_pixel = kBitsPerPixel;
  screen.red = {16, 8, 0};
  screen.green = {8, 8, 0};
  screen.blue = {0, 8, 0};
  screen.transp = {24, 0, 0};
  screen.height = screen.width = static_cast<__u32>(-1);
  screen.pixclock = 15384;  // picoseconds: 65 MHz
  screen.left_margin = 160;
  screen.right_margin = 24;
  screen.upper_margin = 29;
  screen.lower_margin = 3;
  screen.hsync_len = 136;
  screen.vsync_len = 6;
  screen.vmode = FB_VMODE_NONINTERLACED;
  fixed = {};
  strncpy(fixed.id, "fake", sizeof fixed.id);
  fixed.smem_len = memoryLength;
  fixed.type = FB_TYPE_PACKED_PIXELS;
  fixed.visual = FB_VISUAL_TRUECOLOR;
  fixed.line_length = width * kBitsPerPixel / 8;
  fixed.accel = FB_ACCEL_NONE;
}

int OpenDevice() {
  if (memory < 0) {
    Describe();
    int fd = memfd_create("fake-framebuffer", MFD_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ftruncate(fd, memoryLength) != 0 || fstat(fd, &st) != 0) {
      if (fd >= 0) close(fd);
      errno = ENODEV;
      return -1;
    }
    memory = fd;
    memoryDevice = st.st_dev;
    memoryInode = st.st_ino;
  }
  return fcntl(memory, F_DUPFD_CLOEXEC, 0);
}

bool IsOurs(int fd) {
  if (memory < 0 || fd < 0) return false;
  struct stat st {};
  return fstat(fd, &st) == 0 && st.st_dev == memoryDevice && st.st_ino == memoryInode;
}

// A mode is taken when it fits the memory; the line length follows its virtual width.
int SetMode(const fb_var_screeninfo& wanted) {
  unsigned long bytes = static_cast<unsigned long>(wanted.xres_virtual) * wanted.yres_virtual *
                        wanted.bits_per_pixel / 8;
  if (wanted.bits_per_pixel != kBitsPerPixel || wanted.xres == 0 || wanted.yres == 0 ||
      wanted.xres > wanted.xres_virtual || wanted.yres > wanted.yres_virtual ||
      bytes > memoryLength) {
    errno = EINVAL;
    return -1;
  }
  if ((wanted.activate & FB_ACTIVATE_MASK) == FB_ACTIVATE_TEST) return 0;
  fb_var_screeninfo kept = wanted;
  kept.red = screen.red;
  kept.green = screen.green;
  kept.blue = screen.blue;
  kept.transp = screen.transp;
  screen = kept;
  fixed.line_length = wanted.xres_virtual * kBitsPerPixel / 8;
  return 0;
}

int Answer(unsigned long request, void* argument) {
  switch (request) {
    case FBIOGET_VSCREENINFO:
      memcpy(argument, &screen, sizeof screen);
      return 0;
    case FBIOGET_FSCREENINFO:
      memcpy(argument, &fixed, sizeof fixed);
      return 0;
    case FBIOPUT_VSCREENINFO: {
      fb_var_screeninfo wanted;
      memcpy(&wanted, argument, sizeof wanted);
      if (SetMode(wanted) != 0) return -1;
      memcpy(argument, &screen, sizeof screen);
      return 0;
    }
    case FBIOPAN_DISPLAY: {
      const auto* pan = static_cast<const fb_var_screeninfo*>(argument);
      screen.xoffset = pan->xoffset;
      screen.yoffset = pan->yoffset;
      return 0;
    }
    case FBIOBLANK:
      fprintf(stderr, "fake framebuffer: blank %lu\n", reinterpret_cast<unsigned long>(argument));
      return 0;
    case FBIOGETCMAP:
    case FBIOPUTCMAP:
      return 0;
    default:
      fprintf(stderr, "fake framebuffer: no answer to request 0x%lx\n", request);
      errno = EINVAL;
      return -1;
  }
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int OpenFile(const char* name, const char* path, int flags, mode_t mode) {
  if (IsDevice(path)) return OpenDevice();
  static Open real = nullptr;
  if (!real) real = Next<Open>(name);
  return real(path, flags, mode);
}

int OpenFileAt(const char* name, int dir, const char* path, int flags, mode_t mode) {
  if (IsDevice(path)) return OpenDevice();
  static OpenAt real = nullptr;
  if (!real) real = Next<OpenAt>(name);
  return real(dir, path, flags, mode);
}

mode_t ModeOf(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, unsigned)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = ModeOf(flags, args);
  va_end(args);
  return OpenFile("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = ModeOf(flags, args);
  va_end(args);
  return OpenFile("open64", path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = ModeOf(flags, args);
  va_end(args);
  return OpenFileAt("openat", dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = ModeOf(flags, args);
  va_end(args);
  return OpenFileAt("openat64", dir, path, flags, mode);
}

int ioctl(int fd, unsigned long request, ...) {
  va_list args;
  va_start(args, request);
  void* argument = va_arg(args, void*);
  va_end(args);
  if (IsOurs(fd)) return Answer(request, argument);
  static Ioctl real = nullptr;
  if (!real) real = Next<Ioctl>("ioctl");
  return real(fd, request, argument);
}

ssize_t readlink(const char* path, char* buffer, size_t size) {
  if (IsClassLink(path)) {
    size_t length = strlen(kClassLink);
    if (length > size) length = size;
    memcpy(buffer, kClassLink, length);
    return static_cast<ssize_t>(length);
  }
  static ReadLink real = nullptr;
  if (!real) real = Next<ReadLink>("readlink");
  return real(path, buffer, size);
}

}  // extern "C"
