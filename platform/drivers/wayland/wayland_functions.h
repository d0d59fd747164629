// The functions of the Wayland client library and of xkbcommon that the driver calls, one a
// line: WAYLAND_CLIENT(name) from libwayland-client, XKBCOMMON(name) from libxkbcommon. This
// list is all there is to write for a function newly called: wayland_library.h makes a pointer
// of each under the function's own name, and wayland_library.cpp finds them all when the driver
// first connects. The wl_proxy_* functions are those the scanner's protocol code calls.
// No include guard: read where WAYLAND_CLIENT and XKBCOMMON are defined.

WAYLAND_CLIENT(wl_display_connect)
WAYLAND_CLIENT(wl_display_disconnect)
WAYLAND_CLIENT(wl_display_get_fd)
WAYLAND_CLIENT(wl_display_get_error)
WAYLAND_CLIENT(wl_display_flush)
WAYLAND_CLIENT(wl_display_roundtrip)
WAYLAND_CLIENT(wl_display_dispatch_pending)
WAYLAND_CLIENT(wl_display_prepare_read)
WAYLAND_CLIENT(wl_display_read_events)
WAYLAND_CLIENT(wl_display_cancel_read)
WAYLAND_CLIENT(wl_proxy_marshal_flags)
WAYLAND_CLIENT(wl_proxy_add_listener)
WAYLAND_CLIENT(wl_proxy_destroy)
WAYLAND_CLIENT(wl_proxy_get_version)
WAYLAND_CLIENT(wl_proxy_get_user_data)
WAYLAND_CLIENT(wl_proxy_set_user_data)

XKBCOMMON(xkb_context_new)
XKBCOMMON(xkb_context_unref)
XKBCOMMON(xkb_keymap_new_from_string)
XKBCOMMON(xkb_keymap_unref)
XKBCOMMON(xkb_keymap_key_repeats)
XKBCOMMON(xkb_keymap_key_get_syms_by_level)
XKBCOMMON(xkb_state_new)
XKBCOMMON(xkb_state_unref)
XKBCOMMON(xkb_state_update_mask)
XKBCOMMON(xkb_state_key_get_one_sym)
XKBCOMMON(xkb_state_key_get_utf32)
XKBCOMMON(xkb_state_key_get_layout)
XKBCOMMON(xkb_state_mod_name_is_active)
