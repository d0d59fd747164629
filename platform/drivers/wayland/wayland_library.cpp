// The Wayland client library and xkbcommon, loaded when the driver first connects, so that a
// run on X never loads them (nor libffi behind the client library). The functions the driver
// calls are defined here and pass on to the libraries' own; a function of theirs newly called
// has to be added here too, or the program does not link. Nothing of them is called before a
// connection is made, so only connecting has to look whether they are loaded.

#include <wayland-client-core.h>
#include <xkbcommon/xkbcommon.h>

#include "platform/drivers/wayland/wayland_library.h"

#include <string>

#include "platform/posix/shared_library.h"

namespace {

struct Library {
  decltype(&wl_display_connect) displayConnect = nullptr;
  decltype(&wl_display_disconnect) displayDisconnect = nullptr;
  decltype(&wl_display_get_fd) displayGetFd = nullptr;
  decltype(&wl_display_get_error) displayGetError = nullptr;
  decltype(&wl_display_flush) displayFlush = nullptr;
  decltype(&wl_display_roundtrip) displayRoundtrip = nullptr;
  decltype(&wl_display_dispatch_pending) displayDispatchPending = nullptr;
  decltype(&wl_display_prepare_read) displayPrepareRead = nullptr;
  decltype(&wl_display_read_events) displayReadEvents = nullptr;
  decltype(&wl_display_cancel_read) displayCancelRead = nullptr;
  decltype(&wl_proxy_add_listener) proxyAddListener = nullptr;
  decltype(&wl_proxy_destroy) proxyDestroy = nullptr;
  decltype(&wl_proxy_get_version) proxyGetVersion = nullptr;
  decltype(&wl_proxy_marshal_array_flags) proxyMarshalArrayFlags = nullptr;
  decltype(&xkb_context_new) contextNew = nullptr;
  decltype(&xkb_context_unref) contextUnref = nullptr;
  decltype(&xkb_keymap_new_from_string) keymapNewFromString = nullptr;
  decltype(&xkb_keymap_unref) keymapUnref = nullptr;
  decltype(&xkb_keymap_key_repeats) keymapKeyRepeats = nullptr;
  decltype(&xkb_keymap_key_get_syms_by_level) keymapKeyGetSymsByLevel = nullptr;
  decltype(&xkb_state_new) stateNew = nullptr;
  decltype(&xkb_state_unref) stateUnref = nullptr;
  decltype(&xkb_state_update_mask) stateUpdateMask = nullptr;
  decltype(&xkb_state_key_get_one_sym) stateKeyGetOneSym = nullptr;
  decltype(&xkb_state_key_get_utf32) stateKeyGetUtf32 = nullptr;
  decltype(&xkb_state_key_get_layout) stateKeyGetLayout = nullptr;
  decltype(&xkb_state_mod_name_is_active) stateModNameIsActive = nullptr;
};

Library library;
std::string problem;  // why they could not be had

constexpr const char* kClientName = "libwayland-client.so.0";
constexpr const char* kXkbName = "libxkbcommon.so.0";

// Once per process; both libraries or neither. They stay loaded to the end.
bool Load() {
  static const bool loaded = [] {
    void* client = dlopen(kClientName, RTLD_NOW | RTLD_LOCAL);
    if (!client) {
      problem =
          std::string("cannot load the Wayland client library ") + kClientName + ": " + dlerror();
      return false;
    }
    void* xkb = dlopen(kXkbName, RTLD_NOW | RTLD_LOCAL);
    if (!xkb) {
      problem = std::string("cannot load the keyboard library ") + kXkbName + ": " + dlerror();
      return false;
    }
    using platform::FindFunction;
    Library found;
    const char* lacking = nullptr;
    auto has = [&](void* from, const char* name, auto& into) {
      if (FindFunction(from, name, into)) return true;
      lacking = name;
      return false;
    };
    bool clientWhole = has(client, "wl_display_connect", found.displayConnect) &&
                       has(client, "wl_display_disconnect", found.displayDisconnect) &&
                       has(client, "wl_display_get_fd", found.displayGetFd) &&
                       has(client, "wl_display_get_error", found.displayGetError) &&
                       has(client, "wl_display_flush", found.displayFlush) &&
                       has(client, "wl_display_roundtrip", found.displayRoundtrip) &&
                       has(client, "wl_display_dispatch_pending", found.displayDispatchPending) &&
                       has(client, "wl_display_prepare_read", found.displayPrepareRead) &&
                       has(client, "wl_display_read_events", found.displayReadEvents) &&
                       has(client, "wl_display_cancel_read", found.displayCancelRead) &&
                       has(client, "wl_proxy_add_listener", found.proxyAddListener) &&
                       has(client, "wl_proxy_destroy", found.proxyDestroy) &&
                       has(client, "wl_proxy_get_version", found.proxyGetVersion) &&
                       has(client, "wl_proxy_marshal_array_flags", found.proxyMarshalArrayFlags);
    bool xkbWhole = has(xkb, "xkb_context_new", found.contextNew) &&
                    has(xkb, "xkb_context_unref", found.contextUnref) &&
                    has(xkb, "xkb_keymap_new_from_string", found.keymapNewFromString) &&
                    has(xkb, "xkb_keymap_unref", found.keymapUnref) &&
                    has(xkb, "xkb_keymap_key_repeats", found.keymapKeyRepeats) &&
                    has(xkb, "xkb_keymap_key_get_syms_by_level", found.keymapKeyGetSymsByLevel) &&
                    has(xkb, "xkb_state_new", found.stateNew) &&
                    has(xkb, "xkb_state_unref", found.stateUnref) &&
                    has(xkb, "xkb_state_update_mask", found.stateUpdateMask) &&
                    has(xkb, "xkb_state_key_get_one_sym", found.stateKeyGetOneSym) &&
                    has(xkb, "xkb_state_key_get_utf32", found.stateKeyGetUtf32) &&
                    has(xkb, "xkb_state_key_get_layout", found.stateKeyGetLayout) &&
                    has(xkb, "xkb_state_mod_name_is_active", found.stateModNameIsActive);
    if (!clientWhole || !xkbWhole) {
      problem = std::string("the ") + (clientWhole ? kXkbName : kClientName) + " here lacks " +
                lacking + "()";
      return false;
    }
    library = found;
    return true;
  }();
  return loaded;
}

}  // namespace

namespace platform::wayland {

std::string LibraryProblem() {
  return Load() ? std::string() : problem;
}

}  // namespace platform::wayland

extern "C" {

wl_display* wl_display_connect(const char* name) {
  return Load() ? library.displayConnect(name) : nullptr;
}
void wl_display_disconnect(wl_display* display) {
  library.displayDisconnect(display);
}
int wl_display_get_fd(wl_display* display) {
  return library.displayGetFd(display);
}
int wl_display_get_error(wl_display* display) {
  return library.displayGetError(display);
}
int wl_display_flush(wl_display* display) {
  return library.displayFlush(display);
}
int wl_display_roundtrip(wl_display* display) {
  return library.displayRoundtrip(display);
}
int wl_display_dispatch_pending(wl_display* display) {
  return library.displayDispatchPending(display);
}
int wl_display_prepare_read(wl_display* display) {
  return library.displayPrepareRead(display);
}
int wl_display_read_events(wl_display* display) {
  return library.displayReadEvents(display);
}
void wl_display_cancel_read(wl_display* display) {
  library.displayCancelRead(display);
}
int wl_proxy_add_listener(wl_proxy* proxy, void (**implementation)(void), void* data) {
  return library.proxyAddListener(proxy, implementation, data);
}
void wl_proxy_destroy(wl_proxy* proxy) {
  library.proxyDestroy(proxy);
}
uint32_t wl_proxy_get_version(wl_proxy* proxy) {
  return library.proxyGetVersion(proxy);
}
wl_proxy* wl_proxy_marshal_array_flags(wl_proxy* proxy, uint32_t opcode,
                                       const wl_interface* interface, uint32_t version,
                                       uint32_t flags, wl_argument* arguments) {
  return library.proxyMarshalArrayFlags(proxy, opcode, interface, version, flags, arguments);
}

xkb_context* xkb_context_new(xkb_context_flags flags) {
  return library.contextNew ? library.contextNew(flags) : nullptr;
}
void xkb_context_unref(xkb_context* context) {
  if (library.contextUnref) library.contextUnref(context);
}
xkb_keymap* xkb_keymap_new_from_string(xkb_context* context, const char* string,
                                       xkb_keymap_format format, xkb_keymap_compile_flags flags) {
  return library.keymapNewFromString(context, string, format, flags);
}
void xkb_keymap_unref(xkb_keymap* keymap) {
  library.keymapUnref(keymap);
}
int xkb_keymap_key_repeats(xkb_keymap* keymap, xkb_keycode_t key) {
  return library.keymapKeyRepeats(keymap, key);
}
int xkb_keymap_key_get_syms_by_level(xkb_keymap* keymap, xkb_keycode_t key,
                                     xkb_layout_index_t layout, xkb_level_index_t level,
                                     const xkb_keysym_t** syms) {
  return library.keymapKeyGetSymsByLevel(keymap, key, layout, level, syms);
}
xkb_state* xkb_state_new(xkb_keymap* keymap) {
  return library.stateNew(keymap);
}
void xkb_state_unref(xkb_state* state) {
  library.stateUnref(state);
}
xkb_state_component xkb_state_update_mask(xkb_state* state, xkb_mod_mask_t depressed,
                                          xkb_mod_mask_t latched, xkb_mod_mask_t locked,
                                          xkb_layout_index_t depressedLayout,
                                          xkb_layout_index_t latchedLayout,
                                          xkb_layout_index_t lockedLayout) {
  return library.stateUpdateMask(state, depressed, latched, locked, depressedLayout, latchedLayout,
                                 lockedLayout);
}
xkb_keysym_t xkb_state_key_get_one_sym(xkb_state* state, xkb_keycode_t key) {
  return library.stateKeyGetOneSym(state, key);
}
uint32_t xkb_state_key_get_utf32(xkb_state* state, xkb_keycode_t key) {
  return library.stateKeyGetUtf32(state, key);
}
xkb_layout_index_t xkb_state_key_get_layout(xkb_state* state, xkb_keycode_t key) {
  return library.stateKeyGetLayout(state, key);
}
int xkb_state_mod_name_is_active(xkb_state* state, const char* name, xkb_state_component type) {
  return library.stateModNameIsActive(state, name, type);
}

}  // extern "C"
