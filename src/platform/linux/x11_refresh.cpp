/*
 * Waits for a display refresh by asking the X server, through Present, to report when a refresh
 * count is reached. Open sets up a separate event queue on SDL's connection, WaitForNext asks and
 * blocks until the matching answer, and Close undoes the setup. The schedule supplies the count to
 * ask for and is told the count that came. One wait that goes unanswered makes later ones return
 * at once, until Open succeeds again.
 */
#include "x11_refresh.h"

#include <poll.h>

#include <cerrno>
#include <cstdlib>

#include "x11_library.h"

struct RefreshClock::Impl {
  xcb_connection_t* connection = nullptr;  // SDL's own, under Xlib
  xcb_window_t window = 0;
  std::uint32_t eventId = 0;
  xcb_special_event_t* events = nullptr;  // the window's Present events, kept out of Xlib's queue
  std::uint32_t serial = 0;               // of the latest wait asked for
  bool answering = true;
};

RefreshClock::RefreshClock() = default;
RefreshClock::~RefreshClock() = default;

bool RefreshClock::Open(SDL_Window* window) {
  const X11Window on = X11WindowOf(window);
  if (!on.display) return false;
  xcb_connection_t* connection = x11::XGetXCBConnection(on.display);
  const xcb_query_extension_reply_t* present = x11::xcb_get_extension_data(connection, x11::xcb_present_id);
  if (!present || !present->present) return false;
  auto s = std::make_unique<Impl>();
  s->connection = connection;
  s->window = on.window;
  s->eventId = x11::xcb_generate_id(connection);
  // Registered before the events are selected, so that none can reach Xlib's queue first.
  s->events = x11::xcb_register_for_special_xge(connection, x11::xcb_present_id, s->eventId, nullptr);
  xcb_void_cookie_t selected =
      x11::xcb_present_select_input_checked(connection, s->eventId, s->window, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);
  if (xcb_generic_error_t* error = x11::xcb_request_check(connection, selected)) {
    std::free(error);
    x11::xcb_unregister_for_special_event(connection, s->events);
    return false;
  }
  impl_ = std::move(s);
  schedule_.Restart();
  return true;
}

void RefreshClock::Close() {
  if (!impl_) return;
  // An empty mask stops the events before their queue goes; the order is the reverse of Open's.
  x11::xcb_present_select_input(impl_->connection, impl_->eventId, impl_->window, 0);
  x11::xcb_unregister_for_special_event(impl_->connection, impl_->events);
  x11::xcb_flush(impl_->connection);
  impl_.reset();
}

void RefreshClock::WaitForNext() {
  if (!impl_ || !impl_->answering) return;
  Impl& s = *impl_;
  const std::uint64_t due = schedule_.Due();
  // Due 0 asks for the next refresh, whichever it is: the next one whose count divides by 1.
  x11::xcb_present_notify_msc(s.connection, s.window, ++s.serial, due, due ? 0 : 1, 0);
  x11::xcb_flush(s.connection);
  PacerClock& clock = SystemPacerClock();
  const std::int64_t giveUp = clock.Now() + kGiveUpNanos;
  for (;;) {
    // What the connection has read already (Xlib's reads too), then what has arrived since.
    if (xcb_generic_event_t* event = x11::xcb_poll_for_special_event(s.connection, s.events)) {
      const auto* done = reinterpret_cast<const xcb_present_complete_notify_event_t*>(event);
      // A late answer to an earlier wait carries an older serial and is skipped.
      const bool answer = done->kind == XCB_PRESENT_COMPLETE_KIND_NOTIFY_MSC && done->serial == s.serial;
      const std::uint64_t msc = done->msc;
      std::free(event);
      if (!answer) continue;
      schedule_.Reached(msc);
      return;
    }
    const std::int64_t left = giveUp - clock.Now();
    if (left <= 0 || x11::xcb_connection_has_error(s.connection)) break;
    pollfd readable{x11::xcb_get_file_descriptor(s.connection), POLLIN, 0};
    // Rounded up to whole milliseconds: with 1 ns left, poll waits 1 ms, where 0 would make the
    // loop spin. An interrupted poll just goes round again with the time that remains.
    if (poll(&readable, 1, static_cast<int>((left + 999'999) / 1'000'000)) < 0 && errno != EINTR) break;
  }
  s.answering = false;
}
