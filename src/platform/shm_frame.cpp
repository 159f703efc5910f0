/*
 * Pixels drawn through an SDL surface land in one shared segment that an XImage also describes, so
 * the X server copies them straight from there. Open acquires the pieces in order and undoes them
 * by hand on failure. Put notes the request number of its latest put, and completion events, taken
 * by Notice or WaitUntilWritable, raise the number read. The frame may be drawn into again once
 * the second number reaches the first.
 */
#include "shm_frame.h"

#include <SDL_syswm.h>

#include <algorithm>

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(_WIN32)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

struct ShmFrame::State {
  Display* display = nullptr;
  ::Window window = 0;
  GC gc = nullptr;
  XShmSegmentInfo segment{};
  XImage* image = nullptr;
  SDL_Surface* surface = nullptr;
  int completion = 0;           // the event type of a finished put
  unsigned long lastPut = 0;    // request number of the latest put
  unsigned long lastRead = 0;   // of the latest put the server said it has read
  // The server handles puts in order, so the latest one stands for all before it. With puts 101
  // and 102 sent, a completion for 101 leaves this false and one for 102 makes it true. Before any
  // put both numbers are 0 and it is true.
  bool Read() const { return lastRead >= lastPut; }
};

namespace {

// XShmAttach fails on a display that cannot reach our memory (a remote one); that error
// must not end the program, as Xlib's default handler would.
unsigned long attachRequest = 0;
bool attachFailed = false;
int (*otherErrors)(Display*, XErrorEvent*) = nullptr;

// Xlib gives an error handler no user data, hence the variables above. Errors of other requests
// are passed on.
int NoteAttachError(Display* display, XErrorEvent* error) {
  if (error->serial == attachRequest) {
    attachFailed = true;
    return 0;
  }
  return otherErrors ? otherErrors(display, error) : 0;
}

bool Attach(Display* display, XShmSegmentInfo* segment) {
  XSync(display, False);  // earlier errors go where they belong
  attachFailed = false;
  otherErrors = XSetErrorHandler(NoteAttachError);
  // Must directly precede the attach: it predicts the serial an error of that request would carry.
  attachRequest = NextRequest(display);
  XShmAttach(display, segment);
  // Errors arrive asynchronously; this round trip brings the attach's own in before the handler is
  // put back.
  XSync(display, False);
  XSetErrorHandler(otherErrors);
  return !attachFailed;
}

// Xlib runs this while searching its queue, so it must call no Xlib function. The type is checked
// before the cast, since shmseg exists only in completion events.
Bool IsCompletion(Display*, XEvent* event, XPointer state) {
  auto* s = reinterpret_cast<ShmFrame::State*>(state);
  return event->type == s->completion &&
         reinterpret_cast<XShmCompletionEvent*>(event)->shmseg == s->segment.shmseg;
}

void Take(ShmFrame::State& s, const XEvent& event) {
  // Completions may be taken out of order: a wait can take 102 from the connection while 101 still
  // sits in SDL's queue. The maximum keeps a late 101 from undoing it.
  s.lastRead = std::max(s.lastRead, event.xany.serial);
}

}  // namespace

ShmFrame::ShmFrame() = default;
ShmFrame::~ShmFrame() = default;

bool ShmFrame::Open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  auto s = std::make_unique<State>();
  s->display = info.info.x11.display;
  s->window = info.info.x11.window;
  XWindowAttributes attributes;
  if (!XShmQueryExtension(s->display) || !XGetWindowAttributes(s->display, s->window, &attributes)) return false;
  // No pixels yet: the image supplies the row length that sizes the segment. It keeps the address
  // of the segment's description, which stays put because State lives on the heap.
  s->image = XShmCreateImage(s->display, attributes.visual, attributes.depth, ZPixmap, nullptr, &s->segment,
                             attributes.width, attributes.height);
  if (!s->image) return false;
  const XImage& image = *s->image;
  bool rgb888 = image.bits_per_pixel == 32 && image.red_mask == 0xFF0000 && image.green_mask == 0xFF00 &&
                image.blue_mask == 0xFF && image.byte_order == (SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst);
  // At 640 by 480 a row is 2560 bytes and the segment 1228800.
  s->segment.shmid = rgb888 ? shmget(IPC_PRIVATE, image.bytes_per_line * image.height, IPC_CREAT | 0600) : -1;
  void* memory = s->segment.shmid >= 0 ? shmat(s->segment.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
  if (s->segment.shmid >= 0) shmctl(s->segment.shmid, IPC_RMID, nullptr);  // goes once both sides let go
  if (memory == reinterpret_cast<void*>(-1)) {
    XDestroyImage(s->image);
    return false;
  }
  s->segment.shmaddr = s->image->data = static_cast<char*>(memory);
  // The server only reads from the segment, so it needs no write access.
  s->segment.readOnly = True;
  if (!Attach(s->display, &s->segment)) {
    s->image->data = nullptr;
    XDestroyImage(s->image);
    shmdt(memory);
    return false;
  }
  XGCValues values;
  values.graphics_exposures = False;
  s->gc = XCreateGC(s->display, s->window, GCGraphicsExposures, &values);
  s->surface = SDL_CreateRGBSurfaceWithFormatFrom(memory, image.width, image.height, 32, image.bytes_per_line,
                                                  SDL_PIXELFORMAT_RGB888);
  s->completion = XShmGetEventBase(s->display) + ShmCompletion;
  // Everything is acquired by now, so a missing surface can be unwound by Close, which needs s_
  // set.
  s_ = std::move(s);
  if (!s_->surface) {
    Close();
    return false;
  }
  return true;
}

void ShmFrame::Close() {
  if (!s_) return;
  WaitUntilWritable();
  XShmDetach(s_->display, &s_->segment);
  XFreeGC(s_->display, s_->gc);
  // The server must have handled the detach before the memory is unmapped below.
  XSync(s_->display, False);
  SDL_FreeSurface(s_->surface);
  s_->image->data = nullptr;
  XDestroyImage(s_->image);
  shmdt(s_->segment.shmaddr);
  s_.reset();
}

SDL_Surface* ShmFrame::Frame() const { return s_ ? s_->surface : nullptr; }

void ShmFrame::WaitUntilWritable() {
  if (!s_) return;
  State& s = *s_;
  XEvent event;
  // Completions already on the connection, then, if the server has still not read the
  // latest put, a wait for it.
  while (!s.Read() && XCheckIfEvent(s.display, &event, IsCompletion, reinterpret_cast<XPointer>(&s)))
    Take(s, event);
  while (!s.Read()) {
    // Sends what is buffered, then blocks; events that do not match stay queued for SDL.
    XIfEvent(s.display, &event, IsCompletion, reinterpret_cast<XPointer>(&s));
    Take(s, event);
  }
}

void ShmFrame::Put(const SDL_Rect* areas, int count) {
  if (!s_) return;
  State& s = *s_;
  SDL_Rect whole{0, 0, s.image->width, s.image->height};
  for (int i = 0; i < count; ++i) {
    SDL_Rect area;
    // The source must lie inside the image. In a 640 by 480 frame, an area at -10, 20 of 50 by 30
    // becomes 0, 20 of 40 by 30. Areas wholly outside send nothing and leave lastPut alone, so no
    // completion is awaited for them.
    if (!SDL_IntersectRect(&areas[i], &whole, &area)) continue;
    s.lastPut = NextRequest(s.display);
    XShmPutImage(s.display, s.window, s.gc, s.image, area.x, area.y, area.x, area.y, area.w, area.h, True);
  }
  XFlush(s.display);
}

// A completion SDL has already taken off the connection can reach us only here; WaitUntilWritable
// cannot find it there again.
void ShmFrame::Notice(const SDL_SysWMmsg* message) {
  if (!s_ || !message || message->subsystem != SDL_SYSWM_X11) return;
  XEvent event = message->msg.x11.event;
  if (IsCompletion(s_->display, &event, reinterpret_cast<XPointer>(s_.get()))) Take(*s_, event);
}

#else  // no X11: SDL's own present everywhere

struct ShmFrame::State {};
ShmFrame::ShmFrame() = default;
ShmFrame::~ShmFrame() = default;
bool ShmFrame::Open(SDL_Window*) { return false; }
void ShmFrame::Close() {}
SDL_Surface* ShmFrame::Frame() const { return nullptr; }
void ShmFrame::WaitUntilWritable() {}
void ShmFrame::Put(const SDL_Rect*, int) {}
void ShmFrame::Notice(const SDL_SysWMmsg*) {}

#endif
