// A touch screen of the tests' own on KWin, whose virtual backend has no input devices:
//
//   trelvo_fake_touch X Y
//
// joins KWin's fake input (the seat has a touch screen from then on), says "ready" on standard
// output, waits for SIGUSR1 and then touches (X, Y) of the layout, down and up. KWin lets a
// client use its fake input only with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 in its environment.
// Exit code 0 once the compositor has had both, 1 when it offers no fake input.

#include <signal.h>
#include <wayland-client.h>

#include <fake-input-client-protocol.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

org_kde_kwin_fake_input* fake = nullptr;

void Global(void*, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t version) {
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 2)
    fake = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 2));
}

void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: trelvo_fake_touch X Y\n", stderr);
    return 2;
  }
  const wl_fixed_t x = wl_fixed_from_int(std::atoi(argv[1]));
  const wl_fixed_t y = wl_fixed_from_int(std::atoi(argv[2]));
  // Blocked before anyone can send it, and taken by sigwait alone.
  sigset_t usr1;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  sigprocmask(SIG_BLOCK, &usr1, nullptr);

  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fputs("trelvo_fake_touch: no Wayland compositor\n", stderr);
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  static const wl_registry_listener listener{.global = Global, .global_remove = GlobalRemove};
  wl_registry_add_listener(registry, &listener, nullptr);
  wl_display_roundtrip(display);
  if (!fake) {
    std::fputs("trelvo_fake_touch: the compositor offers no fake input\n", stderr);
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(fake, "trelvo tests", "a touch screen for the tests");
  wl_display_roundtrip(display);
  std::puts("ready");
  std::fflush(stdout);

  int signal = 0;
  sigwait(&usr1, &signal);
  org_kde_kwin_fake_input_touch_down(fake, 1, x, y);
  org_kde_kwin_fake_input_touch_frame(fake);
  wl_display_roundtrip(display);
  org_kde_kwin_fake_input_touch_up(fake, 1);
  org_kde_kwin_fake_input_touch_frame(fake);
  const bool sent = wl_display_roundtrip(display) >= 0;
  org_kde_kwin_fake_input_destroy(fake);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return sent ? 0 : 1;
}
