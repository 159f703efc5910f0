// libwayland-client as the Linux port calls it (library_symbols.h): each function below
// through wayland::NAME, a pointer into the library that SDL's Wayland driver has opened
// already (or the seat probe opens, before SDL starts). The protocol's requests are inline
// functions of wayland-client-protocol.h: the functions and interfaces they name are
// pointed to here too, by the macros below; a request that names another fails to link.
#pragma once

#include <wayland-client-core.h>

#define QUIBBET_WAYLAND_FUNCTIONS(F)                                                                     \
  F(wl_display_connect) F(wl_display_disconnect) F(wl_display_roundtrip) F(wl_display_roundtrip_queue) \
  F(wl_display_create_queue) F(wl_event_queue_destroy) F(wl_display_dispatch_queue_pending)            \
  F(wl_display_prepare_read_queue) F(wl_display_read_events) F(wl_display_cancel_read)                 \
  F(wl_display_flush) F(wl_display_get_fd) F(wl_display_get_error) F(wl_proxy_create_wrapper)          \
  F(wl_proxy_wrapper_destroy) F(wl_proxy_set_queue) F(wl_proxy_marshal_flags) F(wl_proxy_add_listener) \
  F(wl_proxy_get_version) F(wl_proxy_destroy)
#define QUIBBET_WAYLAND_INTERFACES(F) \
  F(wl_registry_interface) F(wl_shm_interface) F(wl_shm_pool_interface) F(wl_buffer_interface) F(wl_output_interface)

namespace wayland {
#define QUIBBET_WAYLAND_POINTER(name) inline decltype(&::name) name = nullptr;
QUIBBET_WAYLAND_FUNCTIONS(QUIBBET_WAYLAND_POINTER)
#undef QUIBBET_WAYLAND_POINTER
}  // namespace wayland
// The interfaces' as the protocol's header declares them (in C), with our prefix.
extern "C" {
#define QUIBBET_WAYLAND_POINTER(name) extern const wl_interface* quibbet_##name;
QUIBBET_WAYLAND_INTERFACES(QUIBBET_WAYLAND_POINTER)
#undef QUIBBET_WAYLAND_POINTER
}

#define wl_proxy_marshal_flags(...) wayland::wl_proxy_marshal_flags(__VA_ARGS__)
#define wl_proxy_add_listener(...) wayland::wl_proxy_add_listener(__VA_ARGS__)
#define wl_proxy_get_version(...) wayland::wl_proxy_get_version(__VA_ARGS__)
#define wl_proxy_destroy(...) wayland::wl_proxy_destroy(__VA_ARGS__)
#define wl_registry_interface (*quibbet_wl_registry_interface)
#define wl_shm_interface (*quibbet_wl_shm_interface)
#define wl_shm_pool_interface (*quibbet_wl_shm_pool_interface)
#define wl_buffer_interface (*quibbet_wl_buffer_interface)
#define wl_output_interface (*quibbet_wl_output_interface)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"  // the header's declarations of the interfaces, as the macros make them
#include <wayland-client-protocol.h>
#pragma GCC diagnostic pop

// Opens libwayland-client and finds everything above, the first time; false where it
// cannot. Reads files the first time; nothing blocks.
bool WaylandLibraryFound();
