#include "x11_shm_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "x11_library.h"

struct ShmFrame::Impl {
  xcb_connection_t* connection = nullptr;
  xcb_window_t window = 0;
  xcb_gcontext_t gc = 0;
  xcb_shm_seg_t segment = 0;
  std::uint8_t depth = 0;
  void* memory = nullptr;
  int width = 0, height = 0;  // the window's
  std::size_t bytes = 0;      // of the segment
  std::size_t used = 0;       // bytes of the strip that puts not yet read take
  bool strip = false;      // the window is too big for memory of its own size
  SDL_Surface* surface = nullptr;  // over the memory, where the window fits it
  bool marked = false;     // puts were sent that the server may not have read yet
  unsigned readMark = 0;   // a request sent after them: its reply says the server read them
  std::vector<unsigned> puts;  // those puts: an error answering one comes back to us

  // Whether the server answers by `deadline` (SDL_GetTicks64) that it shares memory and the
  // window's pixels are words the platform draws; sets `depth`.
  bool AskServer(Uint64 deadline);
  // Memory for a window of that size (or a strip of it), shared with the server by
  // `deadline`, and a graphics context to put from it; false with nothing left behind.
  bool Share(int windowWidth, int windowHeight, Uint64 deadline);
};

namespace {

// How long the X server may take to answer before we stop waiting for it: far beyond a
// frame, even on a loaded machine; a server that takes longer is stopped or stuck.
constexpr Uint64 kAnswerMs = 2000;

// A window of up to this many bytes has a frame of its own size: an 800 x 600 one, which the
// platform draws straight into, fits. A bigger window is sent through a strip of
// kStripBytes, a few round trips for a whole window (a resize, an expose) and none while
// playing, where the changed areas are small.
constexpr std::size_t kWholeBytes = 2 << 20;
constexpr std::size_t kStripBytes = 1 << 20;

// Waits until the reply to request `sequence` is in or `deadline` (SDL_GetTicks64) passes.
// The reply (free() it), or nullptr when the request failed, the connection did, or time
// ran out; a reply that comes later is then thrown away.
void* ReplyBy(xcb_connection_t* c, unsigned sequence, Uint64 deadline) {
  for (;;) {
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (x11::xcb_poll_for_reply(c, sequence, &reply, &error)) {  // reads what has come, without waiting
      std::free(error);
      return reply;
    }
    Uint64 now = SDL_GetTicks64();
    if (now >= deadline) {
      x11::xcb_discard_reply(c, sequence);
      return nullptr;
    }
    pollfd fd{x11::xcb_get_file_descriptor(c), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(deadline - now));
  }
}

template <typename Reply>
Reply* ReplyBy(xcb_connection_t* c, unsigned sequence, Uint64 deadline) {
  return static_cast<Reply*>(ReplyBy(c, sequence, deadline));
}

// The server answers requests in order: once it has answered this one it has carried out
// every request sent before. Flushes.
unsigned Mark(xcb_connection_t* c) {
  unsigned sequence = x11::xcb_get_input_focus(c).sequence;
  x11::xcb_flush(c);
  return sequence;
}

// Whether pixels of `depth` on `visual` are 32-bit 0x00RRGGBB words in this machine's order.
bool Rgb888(const xcb_setup_t* setup, xcb_visualid_t visual, std::uint8_t depth) {
  bool little = SDL_BYTEORDER == SDL_LIL_ENDIAN;
  if (setup->image_byte_order != (little ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST)) return false;
  bool words = false;
  for (auto f = x11::xcb_setup_pixmap_formats_iterator(setup); f.rem; x11::xcb_format_next(&f))
    if (f.data->depth == depth) words = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
  if (!words) return false;
  for (auto screen = x11::xcb_setup_roots_iterator(setup); screen.rem; x11::xcb_screen_next(&screen))
    for (auto d = x11::xcb_screen_allowed_depths_iterator(screen.data); d.rem; x11::xcb_depth_next(&d))
      for (auto v = x11::xcb_depth_visuals_iterator(d.data); v.rem; x11::xcb_visualtype_next(&v))
        if (v.data->visual_id == visual)
          return d.data->depth == depth && v.data->red_mask == 0xFF0000 && v.data->green_mask == 0xFF00 &&
                 v.data->blue_mask == 0xFF;
  return false;
}

// Shares `shmid` with the server; false when it cannot reach it (a remote display) or does
// not say so in time. The attach is a checked request: a failure comes back to us, not to
// the process-wide X error handler, which is never touched.
bool Attach(xcb_connection_t* c, xcb_shm_seg_t segment, int shmid, Uint64 deadline) {
  unsigned attach = x11::xcb_shm_attach_checked(c, segment, shmid, 1).sequence;
  void* answered = ReplyBy(c, Mark(c), deadline);
  if (!answered) {
    x11::xcb_discard_reply(c, attach);
    // It may still take place: let go of it then, quietly whether or not it did.
    x11::xcb_discard_reply(c, x11::xcb_shm_detach_checked(c, segment).sequence);
    x11::xcb_flush(c);
    return false;
  }
  std::free(answered);
  void* reply = nullptr;
  xcb_generic_error_t* error = nullptr;
  bool done = x11::xcb_poll_for_reply(c, attach, &reply, &error);  // in before the mark's answer
  bool ok = done && !error;
  std::free(error);
  if (!done) x11::xcb_discard_reply(c, attach);
  return ok;
}

}  // namespace

ShmFrame::ShmFrame() = default;
ShmFrame::~ShmFrame() = default;

bool ShmFrame::Open(SDL_Window* window) {
  const X11Window on = X11WindowOf(window);
  if (!on.display) return false;
  auto s = std::make_unique<Impl>();
  s->connection = x11::XGetXCBConnection(on.display);
  s->window = static_cast<xcb_window_t>(on.window);
  // The size SDL gives the window, not the server's of this moment: going fullscreen or
  // back, SDL waits only a moment for the window manager and then takes the new size as
  // given, and the window manager's resize that comes later is no news to it.
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const Uint64 deadline = SDL_GetTicks64() + kAnswerMs;
  if (!s->AskServer(deadline) || !s->Share(width, height, deadline)) return false;
  impl_ = std::move(s);
  if (impl_->strip) return true;
  impl_->surface = SDL_CreateRGBSurfaceWithFormatFrom(impl_->memory, width, height, 32, width * 4, SDL_PIXELFORMAT_RGB888);
  if (!impl_->surface) {
    Close();
    return false;
  }
  return true;
}

// All that is asked of the server goes out together, and is waited for with a bound.
bool ShmFrame::Impl::AskServer(Uint64 deadline) {
  xcb_connection_t* c = connection;
  x11::xcb_prefetch_extension_data(c, x11::xcb_shm_id);
  unsigned geometryRequest = x11::xcb_get_geometry(c, window).sequence;
  unsigned attributesRequest = x11::xcb_get_window_attributes(c, window).sequence;
  x11::xcb_flush(c);
  auto* geometry = ReplyBy<xcb_get_geometry_reply_t>(c, geometryRequest, deadline);
  auto* attributes = geometry ? ReplyBy<xcb_get_window_attributes_reply_t>(c, attributesRequest, deadline) : nullptr;
  if (!geometry || !attributes) {
    std::free(geometry);
    if (!geometry) x11::xcb_discard_reply(c, attributesRequest);
    return false;
  }
  depth = geometry->depth;
  const xcb_visualid_t visual = attributes->visual;
  std::free(geometry);
  std::free(attributes);
  // Answered before the window's replies, so this does not wait.
  const xcb_query_extension_reply_t* shm = x11::xcb_get_extension_data(c, x11::xcb_shm_id);
  return shm && shm->present && Rgb888(x11::xcb_get_setup(c), visual, depth);
}

bool ShmFrame::Impl::Share(int windowWidth, int windowHeight, Uint64 deadline) {
  width = windowWidth;
  height = windowHeight;
  const std::size_t whole = static_cast<std::size_t>(width) * 4 * height;
  strip = whole > kWholeBytes;
  bytes = strip ? kStripBytes : whole;
  int shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (shmid < 0) return false;
  memory = shmat(shmid, nullptr, 0);
  shmctl(shmid, IPC_RMID, nullptr);  // goes once both sides let go
  if (memory == reinterpret_cast<void*>(-1)) return false;
  segment = x11::xcb_generate_id(connection);
  if (!Attach(connection, segment, shmid, deadline)) {
    shmdt(memory);
    return false;
  }
  gc = x11::xcb_generate_id(connection);
  const std::uint32_t noExposures = 0;
  x11::xcb_create_gc(connection, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  return true;
}

// No wait for the server to read the last put: the memory stays while it holds it.
void ShmFrame::Close() {
  if (!impl_) return;
  Impl& s = *impl_;
  if (s.marked) x11::xcb_discard_reply(s.connection, s.readMark);
  for (unsigned put : s.puts) x11::xcb_discard_reply(s.connection, put);
  // Checked, its error discarded: a server that lost the segment refuses its detach too.
  x11::xcb_discard_reply(s.connection, x11::xcb_shm_detach_checked(s.connection, s.segment).sequence);
  x11::xcb_free_gc(s.connection, s.gc);
  x11::xcb_flush(s.connection);
  SDL_FreeSurface(s.surface);
  shmdt(s.memory);
  impl_.reset();
}

int ShmFrame::Width() const { return impl_ ? impl_->width : 0; }
int ShmFrame::Height() const { return impl_ ? impl_->height : 0; }
SDL_Surface* ShmFrame::Surface() const { return impl_ ? impl_->surface : nullptr; }

void ShmFrame::WaitUntilWritable() {
  if (!impl_ || !impl_->marked) return;
  Impl& s = *impl_;
  s.marked = false;
  if (void* read = ReplyBy(s.connection, s.readMark, SDL_GetTicks64() + kAnswerMs)) {
    std::free(read);
    int refused = 0;  // the error code of a put the server refused (a segment it lost)
    for (unsigned put : s.puts) {  // all answered before the mark was
      void* reply = nullptr;
      xcb_generic_error_t* error = nullptr;
      if (!x11::xcb_poll_for_reply(s.connection, put, &reply, &error)) x11::xcb_discard_reply(s.connection, put);
      if (error && !refused) refused = error->error_code;
      std::free(error);
    }
    s.puts.clear();
    s.used = 0;
    if (!refused) return;
    std::fprintf(stderr, "quibbet: warning: the X server refused a shared-memory frame (X error %d); presenting through SDL\n",
                 refused);
    return Close();
  }
  // A server that does not answer (stopped, stuck) keeps the frame: SDL presents from now
  // on. A broken connection says nothing here: Xlib ends the game at its next call.
  if (!x11::xcb_connection_has_error(s.connection))
    std::fprintf(stderr, "quibbet: warning: the X server did not read a frame within %d s; presenting through SDL\n",
                 static_cast<int>(kAnswerMs / 1000));
  Close();
}

void ShmFrame::Put(const SDL_Rect* areas, int count) {
  if (!impl_ || !impl_->surface) return;
  Impl& s = *impl_;
  SDL_Rect whole{0, 0, s.surface->w, s.surface->h};
  bool sent = false;
  for (int i = 0; i < count; ++i) {
    SDL_Rect area;
    if (!SDL_IntersectRect(&areas[i], &whole, &area)) continue;
    s.puts.push_back(x11::xcb_shm_put_image_checked(s.connection, s.window, s.gc, whole.w, whole.h, area.x, area.y, area.w, area.h, area.x, area.y,
                      s.depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, s.segment, 0)
                         .sequence);
    sent = true;
  }
  if (sent) MarkSent();
}

void ShmFrame::MarkSent() {
  Impl& s = *impl_;
  if (s.marked) x11::xcb_discard_reply(s.connection, s.readMark);  // the new mark answers for the puts before too
  s.readMark = Mark(s.connection);
  s.marked = true;
}

// Each area in bands of whole rows, packed one after another into the strip; a band's put
// says where in the segment it starts.
void ShmFrame::Paint(const SDL_Rect* areas, int count, const std::function<void(SDL_Surface*, const SDL_Rect&)>& draw) {
  if (!impl_) return;
  const SDL_Rect whole{0, 0, impl_->width, impl_->height};
  bool sent = false;
  for (int i = 0; i < count; ++i) {
    SDL_Rect area;
    if (!SDL_IntersectRect(&areas[i], &whole, &area)) continue;
    const std::size_t rowBytes = static_cast<std::size_t>(area.w) * 4;
    for (int y = area.y; y < area.y + area.h;) {
      if (impl_->bytes - impl_->used < rowBytes) {  // full: wait until the server has read it
        MarkSent();
        WaitUntilWritable();
        if (!impl_) return;
        sent = false;
      }
      Impl& s = *impl_;
      const int rows = static_cast<int>(std::min<std::size_t>((s.bytes - s.used) / rowBytes, area.y + area.h - y));
      SDL_Surface* piece = SDL_CreateRGBSurfaceWithFormatFrom(static_cast<Uint8*>(s.memory) + s.used, area.w, rows, 32,
                                                              static_cast<int>(rowBytes), SDL_PIXELFORMAT_RGB888);
      if (!piece) break;  // (no memory for its few bytes)
      draw(piece, SDL_Rect{area.x, y, area.w, rows});
      SDL_FreeSurface(piece);
      s.puts.push_back(x11::xcb_shm_put_image_checked(s.connection, s.window, s.gc, area.w, rows, 0, 0, area.w, rows, area.x, y,
                                                 s.depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, s.segment,
                                                 static_cast<std::uint32_t>(s.used))
                           .sequence);
      s.used += rowBytes * rows;
      y += rows;
      sent = true;
    }
  }
  if (sent) MarkSent();
}
