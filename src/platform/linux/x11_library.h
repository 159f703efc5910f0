// Xlib and XCB as the Linux port calls them (library_symbols.h): every function and
// extension below through x11::NAME, a pointer into the library that SDL's X11 driver has
// opened already, or into XCB's extensions, opened beside it.
#pragma once

#include <SDL_syswm.h>
#include <X11/Xlib-xcb.h>
#include <xcb/dri2.h>
#include <xcb/present.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

// F(library, name) for each: Xlib for the resources and its I/O error handler; XCB with
// MIT-SHM, Present and DRI2.
#define QUIBBET_X11_SYMBOLS(F)                                                                                    \
  F("libX11.so.6", XGetDefault) F("libX11.so.6", XQueryPointer) F("libX11.so.6", XSetIOErrorHandler)             \
  F("libX11-xcb.so.1", XGetXCBConnection)                                                                        \
  F("libxcb.so.1", xcb_connection_has_error) F("libxcb.so.1", xcb_create_gc) F("libxcb.so.1", xcb_depth_next)    \
  F("libxcb.so.1", xcb_depth_visuals_iterator) F("libxcb.so.1", xcb_discard_reply) F("libxcb.so.1", xcb_flush)   \
  F("libxcb.so.1", xcb_format_next) F("libxcb.so.1", xcb_free_gc) F("libxcb.so.1", xcb_generate_id)              \
  F("libxcb.so.1", xcb_get_extension_data) F("libxcb.so.1", xcb_get_file_descriptor)                             \
  F("libxcb.so.1", xcb_get_geometry) F("libxcb.so.1", xcb_get_input_focus) F("libxcb.so.1", xcb_get_setup)       \
  F("libxcb.so.1", xcb_get_window_attributes) F("libxcb.so.1", xcb_poll_for_reply)                               \
  F("libxcb.so.1", xcb_poll_for_special_event) F("libxcb.so.1", xcb_prefetch_extension_data)                     \
  F("libxcb.so.1", xcb_query_extension) F("libxcb.so.1", xcb_query_extension_reply)                              \
  F("libxcb.so.1", xcb_register_for_special_xge) F("libxcb.so.1", xcb_request_check)                             \
  F("libxcb.so.1", xcb_screen_allowed_depths_iterator) F("libxcb.so.1", xcb_screen_next)                         \
  F("libxcb.so.1", xcb_setup_pixmap_formats_iterator) F("libxcb.so.1", xcb_setup_roots_iterator)                 \
  F("libxcb.so.1", xcb_unregister_for_special_event) F("libxcb.so.1", xcb_visualtype_next)                       \
  F("libxcb-shm.so.0", xcb_shm_id) F("libxcb-shm.so.0", xcb_shm_attach_checked)                                  \
  F("libxcb-shm.so.0", xcb_shm_detach_checked) F("libxcb-shm.so.0", xcb_shm_put_image_checked)                   \
  F("libxcb-present.so.0", xcb_present_id) F("libxcb-present.so.0", xcb_present_notify_msc)                      \
  F("libxcb-present.so.0", xcb_present_select_input) F("libxcb-present.so.0", xcb_present_select_input_checked)  \
  F("libxcb-dri2.so.0", xcb_dri2_id) F("libxcb-dri2.so.0", xcb_dri2_connect)                                     \
  F("libxcb-dri2.so.0", xcb_dri2_connect_driver_name_length) F("libxcb-dri2.so.0", xcb_dri2_connect_reply)

// Functions as function pointers, an extension (xcb_*_id) as a pointer to it.
namespace x11 {
#define QUIBBET_X11_POINTER(library, name) inline decltype(&::name) name = nullptr;
QUIBBET_X11_SYMBOLS(QUIBBET_X11_POINTER)
#undef QUIBBET_X11_POINTER
}  // namespace x11

// Where SDL's window is on X11, its display and X window.
struct X11Window {
  Display* display = nullptr;  // nullptr: not on X11, or something above is missing
  Window window = 0;
};

// The X display and window `window` is on, with everything above found. The first call on
// X11 opens the libraries. Nothing blocks.
X11Window X11WindowOf(SDL_Window* window);
