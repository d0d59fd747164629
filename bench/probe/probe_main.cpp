// Runs one program on the display named by DISPLAY and measures it from outside, as the
// comparison script needs: the time from its start to its first pixel in the screen's top-left
// corner (polled on the screen), then over a window of N seconds its processor time (from
// /proc/PID/schedstat), its wake-ups (the voluntary context switches in /proc/PID/status: each
// time it slept and was woken), its ticks (a counter the program shares, see
// peers/tick_counter.h), the pixels it sent the server as images (counted in the same place by
// the preloaded library) and at the end its peak resident size (VmHWM). With --server, the
// processor time of the X server it draws on over the same window too, and the sum of the two;
// given more than once (a compositor and its XWayland), the servers' times add up.
// With --mapped, the time to its first window mapped (the server's MapNotify on the root) takes
// the first pixel's place. With --start-only, it stops there and prints only that time, for
// the many starts a start-up comparison needs. Ends it with SIGTERM.
//
//   trelvo_bench_probe NAME SECONDS [--no-pixel | --mapped] [--start-only] [--server PID]
//       [--preload LIB] -- PROGRAM [ARGS...]

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
  double cpuSeconds = 0;
  double serverCpuSeconds = 0;
  long wakeups = 0;
  std::uint64_t ticks = 0;
  std::uint64_t pixels = 0;
  Clock::time_point at;
};

double CpuSeconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  long long onCpuNs = 0;
  schedstat >> onCpuNs;
  return static_cast<double>(onCpuNs) / 1e9;
}

long StatusField(pid_t pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::size_t length = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, length, field) == 0 && line[length] == ':')
      return std::atol(line.c_str() + length + 1);
  return -1;
}

Sample Take(pid_t pid, const std::vector<pid_t>& servers,
            const std::atomic<std::uint64_t>* counts) {
  Sample sample;
  sample.cpuSeconds = CpuSeconds(pid);
  for (pid_t server : servers)
    sample.serverCpuSeconds += CpuSeconds(server);
  sample.wakeups = StatusField(pid, "voluntary_ctxt_switches");
  sample.ticks = counts[0].load();
  sample.pixels = counts[1].load();
  sample.at = Clock::now();
  return sample;
}

// Whether anything but black shows in the corner where every program here draws first.
bool CornerLit(Display* display) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, 64, 64, AllPlanes, ZPixmap);
  if (!image) return false;
  bool lit = false;
  for (int y = 0; y < 64 && !lit; ++y)
    for (int x = 0; x < 64 && !lit; ++x)
      lit = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return lit;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: %s NAME SECONDS [--no-pixel | --mapped] [--start-only] [--server PID] "
                 "[--preload LIB] -- PROGRAM...\n",
                 argv[0]);
    return 2;
  }
  std::string name = argv[1];
  double seconds = std::atof(argv[2]);
  bool pixel = true;
  bool mapped = false;
  bool startOnly = false;
  std::string preload;
  std::vector<pid_t> servers;  // each --server's: a compositor and its XWayland add up
  int at = 3;
  for (; at < argc && std::strcmp(argv[at], "--") != 0; ++at) {
    if (std::strcmp(argv[at], "--no-pixel") == 0) pixel = false;
    if (std::strcmp(argv[at], "--mapped") == 0) mapped = true;
    if (std::strcmp(argv[at], "--start-only") == 0) startOnly = true;
    if (std::strcmp(argv[at], "--preload") == 0 && at + 1 < argc) preload = argv[++at];
    if (std::strcmp(argv[at], "--server") == 0 && at + 1 < argc)
      servers.push_back(std::atoi(argv[++at]));
  }
  if (at + 1 >= argc) return 2;
  char** program = argv + at + 1;

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "probe: cannot open the display\n");
    return 1;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string counterPath = std::string(tmp && *tmp ? tmp : "/tmp") + "/trelvo-bench-ticks-XXXXXX";
  int counterFd = mkstemp(counterPath.data());
  if (counterFd < 0 || ftruncate(counterFd, 4096) != 0) return 1;
  auto* ticks = static_cast<std::atomic<std::uint64_t>*>(
      mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, counterFd, 0));
  close(counterFd);

  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry)
    if (std::strncmp(*entry, "LD_PRELOAD=", 11) != 0) env.emplace_back(*entry);
  env.push_back(std::string("BENCH_TICKS=") + counterPath);
  if (!preload.empty()) env.push_back("LD_PRELOAD=" + preload);
  std::vector<char*> envp;
  for (std::string& entry : env)
    envp.push_back(entry.data());
  envp.push_back(nullptr);

  if (mapped) {
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
  }
  const Clock::time_point start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    execve(program[0], program, envp.data());
    _exit(127);
  }
  double firstPixelMs = -1;
  if (mapped) {
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (firstPixelMs < 0 && Clock::now() - start < std::chrono::seconds(5)) {
      if (XPending(display) == 0) {
        poll(&connection, 1, 100);
        continue;
      }
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify)
        firstPixelMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
  } else if (pixel) {
    // A pause between looks, so the server is not kept busy answering the probe while the
    // program starts: every round trip the program makes would queue behind one of ours.
    while (Clock::now() - start < std::chrono::seconds(5)) {
      if (CornerLit(display)) {
        firstPixelMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  if (startOnly) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    unlink(counterPath.c_str());
    XCloseDisplay(display);
    std::printf("%s first_pixel_ms=%.3f\n", name.c_str(), firstPixelMs);
    return firstPixelMs < 0 ? 1 : 0;
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));  // past the start-up
  Sample before = Take(pid, servers, ticks);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  Sample after = Take(pid, servers, ticks);
  long peakKb = StatusField(pid, "VmHWM");

  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  unlink(counterPath.c_str());
  XCloseDisplay(display);

  double elapsed = std::chrono::duration<double>(after.at - before.at).count();
  const double cpu = 100 * (after.cpuSeconds - before.cpuSeconds) / elapsed;
  const double serverCpu = 100 * (after.serverCpuSeconds - before.serverCpuSeconds) / elapsed;
  std::printf(
      "%s cpu_pct=%.3f server_cpu_pct=%.3f total_cpu_pct=%.3f pixel_mb_per_s=%.3f "
      "wakeups_per_s=%.1f ticks_per_s=%.1f first_pixel_ms=%.2f peak_rss_mb=%.2f exit=%d\n",
      name.c_str(), cpu, serverCpu, cpu + serverCpu,
      static_cast<double>(after.pixels - before.pixels) * 4 / 1e6 / elapsed,
      static_cast<double>(after.wakeups - before.wakeups) / elapsed,
      static_cast<double>(after.ticks - before.ticks) / elapsed, firstPixelMs,
      static_cast<double>(peakKb) / 1024,
      WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  return 0;
}
