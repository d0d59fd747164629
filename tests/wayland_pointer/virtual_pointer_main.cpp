// A pointer of the tests' own on a wlroots compositor, which has no input devices when headless:
//
//   trelvo_virtual_pointer move DX DY [DX DY ...]   relative moves, 20 ms apart
//   trelvo_virtual_pointer click [left|middle|right] a button (the left one unless named)
//                                                    pressed and released
//   trelvo_virtual_pointer hold                      a pointer that stays, doing nothing,
//                                                    until it is stopped
//
// Exit code 0 once the compositor has had every event, 1 when it offers no virtual pointers.

#include <linux/input-event-codes.h>
#include <time.h>
#include <wayland-client.h>

#include <wlr-virtual-pointer-unstable-v1-client-protocol.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

zwlr_virtual_pointer_manager_v1* manager = nullptr;
wl_seat* seat = nullptr;

void Global(void*, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
  if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
    manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat)
    seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}

void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

std::uint32_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// Each step reaches the compositor, and its clients, before the next one goes.
void Step(wl_display* display) {
  wl_display_roundtrip(display);
  timespec gap{0, 20 * 1000 * 1000};
  nanosleep(&gap, nullptr);
}

int Usage() {
  std::fputs("usage: trelvo_virtual_pointer move DX DY [DX DY ...] | click [BUTTON] | hold\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string_view command = argv[1];
  std::uint32_t button = BTN_LEFT;
  if (command == "click" && argc == 3) {
    std::string_view name = argv[2];
    if (name == "middle")
      button = BTN_MIDDLE;
    else if (name == "right")
      button = BTN_RIGHT;
    else if (name != "left")
      return Usage();
  }
  if (!((command == "click" || command == "hold") && argc == 2) &&
      !(command == "click" && argc == 3) && !(command == "move" && argc >= 4 && argc % 2 == 0))
    return Usage();
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fputs("trelvo_virtual_pointer: no Wayland compositor\n", stderr);
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  static const wl_registry_listener listener{.global = Global, .global_remove = GlobalRemove};
  wl_registry_add_listener(registry, &listener, nullptr);
  wl_display_roundtrip(display);
  if (!manager) {
    std::fputs("trelvo_virtual_pointer: the compositor offers no virtual pointers\n", stderr);
    wl_display_disconnect(display);
    return 1;
  }
  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
  Step(display);
  if (command == "hold") {
    while (wl_display_dispatch(display) >= 0) {
    }
  } else if (command == "click") {
    zwlr_virtual_pointer_v1_button(pointer, NowMs(), button, WL_POINTER_BUTTON_STATE_PRESSED);
    zwlr_virtual_pointer_v1_frame(pointer);
    Step(display);
    zwlr_virtual_pointer_v1_button(pointer, NowMs(), button, WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer);
    Step(display);
  } else {
    for (int i = 2; i + 1 < argc; i += 2) {
      zwlr_virtual_pointer_v1_motion(pointer, NowMs(), wl_fixed_from_int(std::atoi(argv[i])),
                                     wl_fixed_from_int(std::atoi(argv[i + 1])));
      zwlr_virtual_pointer_v1_frame(pointer);
      Step(display);
    }
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  zwlr_virtual_pointer_manager_v1_destroy(manager);
  if (seat) wl_seat_destroy(seat);
  wl_registry_destroy(registry);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
