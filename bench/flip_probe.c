/* A probe preloaded into the unchanged game (LD_PRELOAD) for the whole-process figures,
 * and into circuslinux, the game it is compared with.
 *
 * It wraps the calls that hand a frame to the screen (SDL 2's SDL_UpdateWindowSurface,
 * SDL_UpdateWindowSurfaceRects and SDL_RenderPresent; SDL 1.2's SDL_Flip, SDL_UpdateRect
 * and SDL_UpdateRects, which circuslinux calls) and notes when each returned, once per
 * outermost call. The game presents through MIT-SHM itself on X11: xcb_shm_put_image calls
 * (checked or not) made outside those, followed by an xcb_flush, are a frame too, noted
 * when its last flush returned (the server has the frame then; SDL's presents return once
 * it has drawn it).
 * On Wayland the game attaches frames to its window's surface itself: a wl_surface commit
 * made outside SDL's presents is a frame, noted as it was sent.
 * Where the game waits for the display's refreshes (X's Present extension), it notes each
 * wait it asks for (xcb_present_notify_msc, right after sending the frame) with the
 * refresh count it was due at, and the answer (the completion event, which the game reads
 * with xcb_poll_for_special_event): the count reached, when that refresh began and when the
 * game read the answer (where its next frame begins).
 * It wraps SDL_OpenAudioDevice to note
 * the buffer the device granted and to put itself around the mixer's callback; and it
 * notes when a hit sound was asked for. The game's mixer (src/platform/sound_mixer.cpp) wakes its
 * audio thread with std::condition_variable::notify_one once the voice is set, once per
 * play; it also calls it when the game pauses or resumes and when the device closes, which
 * the measured round, played in one stretch with the focus, does not do before its end. At
 * exit it writes what it noted to the file named by FLIP_PROBE_OUT, as text, one record a
 * line:
 *
 *   clock <CLOCK_REALTIME ns> <CLOCK_MONOTONIC ns>   taken together when the probe loaded
 *   flip <monotonic ns>                              a presented frame
 *   audio <freq> <requested samples> <obtained samples>
 *   play <monotonic ns before> <after>               a play: the mixer's notify_one
 *   mix <monotonic ns start> <end> <nonzero 0/1>      a mixer callback that began after a play
 *   refresh <monotonic ns asked> <due msc> <msc reached> <monotonic us it began> <ns read>
 *                                                    a wait for a refresh and its answer
 *   cpu_first_frames <process CPU ns at the first flip> <at the second>
 *   hwm_kb <peak resident set, kB>
 *
 * Without FLIP_PROBE_OUT it only passes the calls on. */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define MAX_FLIPS (1 << 17)
#define MAX_PLAYS 4096

static int64_t flips[MAX_FLIPS];
static atomic_int flipCount;
static int64_t playBefore[MAX_PLAYS], playAfter[MAX_PLAYS];
static int64_t mixStart[MAX_PLAYS], mixEnd[MAX_PLAYS];
static int mixNonzero[MAX_PLAYS];
static atomic_int playCount, mixedCount;
static int64_t clockReal, clockMono, cpuAtFlip[2];
static int audioFreq, audioRequested, audioObtained;
static SDL_AudioCallback mixerCallback;

#define MAX_WAITS (1 << 17)
/* The waits for refreshes, by the serial the game gave them (it counts up from 1). */
static int64_t waitAsked[MAX_WAITS], waitRead[MAX_WAITS];
static uint64_t waitDue[MAX_WAITS], waitReached[MAX_WAITS], waitBegan[MAX_WAITS];
static int waitAnswered[MAX_WAITS];
static uint32_t lastSerial;
static void* mixerUserdata;

static int64_t Now(clockid_t clock) {
  struct timespec t;
  clock_gettime(clock, &t);
  return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

static void* Next(const char* name) {
  void* f = dlsym(RTLD_NEXT, name);
  if (!f) {
    fprintf(stderr, "flip_probe: no %s\n", name);
    abort();
  }
  return f;
}

/* SDL 1.2's calls may call one another, or SDL 2's; only the outermost is a frame. */
static __thread int depth;

static void NoteFlipAt(int64_t when, int64_t cpu) {
  int n = atomic_fetch_add(&flipCount, 1);
  if (n < MAX_FLIPS) flips[n] = when;
  if (n < 2) cpuAtFlip[n] = cpu;
}

static void NoteFlip(void) { NoteFlipAt(Now(CLOCK_MONOTONIC), Now(CLOCK_PROCESS_CPUTIME_ID)); }

/* Calls the real function as CALL, noting a flip when it was the outermost. */
#define FLIP(CALL) \
  do {             \
    ++depth;       \
    CALL;          \
    if (--depth == 0) NoteFlip(); \
  } while (0)

int SDL_UpdateWindowSurface(SDL_Window* window) {
  static int (*real)(SDL_Window*);
  if (!real) real = (int (*)(SDL_Window*))Next("SDL_UpdateWindowSurface");
  int result;
  FLIP(result = real(window));
  return result;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  static int (*real)(SDL_Window*, const SDL_Rect*, int);
  if (!real) real = (int (*)(SDL_Window*, const SDL_Rect*, int))Next("SDL_UpdateWindowSurfaceRects");
  int result;
  FLIP(result = real(window, rects, count));
  return result;
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
  static void (*real)(SDL_Renderer*);
  if (!real) real = (void (*)(SDL_Renderer*))Next("SDL_RenderPresent");
  FLIP(real(renderer));
}

/* XCB's, declared here with plain types: the probe does not need the X headers. A put
 * outside SDL's presents waits for the next flush to count. A big window's frame goes out
 * in several flushes (each time the game's strip of shared memory is full): the flushes
 * until the game next looks at its events (SDL_PollEvent) are one frame, noted at the last. */
static __thread int putsWaiting;
static __thread int64_t flushedAt, flushedCpu;  /* a frame's last flush so far; 0: none */

static void NoteFlushedFrame(void) {
  if (!flushedAt) return;
  NoteFlipAt(flushedAt, flushedCpu);
  flushedAt = 0;
}

int SDL_PollEvent(SDL_Event* event) {
  static int (*real)(SDL_Event*);
  if (!real) real = (int (*)(SDL_Event*))Next("SDL_PollEvent");
  NoteFlushedFrame();
  return real(event);
}

typedef struct {
  unsigned int sequence;
} VoidCookie;

/* The game's puts are checked requests (their errors come back to it); either kind counts. */
#define SHM_PUT(name)                                                                                               \
  VoidCookie name(void* c, uint32_t drawable, uint32_t gc, uint16_t totalWidth, uint16_t totalHeight, uint16_t srcX, \
                  uint16_t srcY, uint16_t srcWidth, uint16_t srcHeight, int16_t dstX, int16_t dstY,                  \
                  uint8_t pixelDepth, uint8_t format, uint8_t sendEvent, uint32_t segment, uint32_t offset) {        \
    typedef VoidCookie (*Put)(void*, uint32_t, uint32_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, \
                              int16_t, int16_t, uint8_t, uint8_t, uint8_t, uint32_t, uint32_t);                      \
    static Put real;                                                                                                 \
    if (!real) real = (Put)Next(#name);                                                                              \
    if (depth == 0) putsWaiting = 1;                                                                                 \
    return real(c, drawable, gc, totalWidth, totalHeight, srcX, srcY, srcWidth, srcHeight, dstX, dstY, pixelDepth,   \
                format, sendEvent, segment, offset);                                                                 \
  }
SHM_PUT(xcb_shm_put_image)
SHM_PUT(xcb_shm_put_image_checked)

int xcb_flush(void* c) {
  static int (*real)(void*);
  if (!real) real = (int (*)(void*))Next("xcb_flush");
  int result = real(c);
  if (putsWaiting && depth == 0) {
    putsWaiting = 0;
    flushedAt = Now(CLOCK_MONOTONIC);
    flushedCpu = Now(CLOCK_PROCESS_CPUTIME_ID);
  }
  return result;
}

/* xcb-present's, declared here too. The answer is a PresentCompleteNotify (event type 1)
 * of kind NotifyMSC (1): serial at byte 20, the refresh's start (ust, microseconds of
 * CLOCK_MONOTONIC, as the X server keeps time) at 24, its count (msc) at 36. */
VoidCookie xcb_present_notify_msc(void* c, uint32_t window, uint32_t serial, uint64_t target, uint64_t divisor,
                                  uint64_t remainder) {
  typedef VoidCookie (*Notify)(void*, uint32_t, uint32_t, uint64_t, uint64_t, uint64_t);
  static Notify real;
  if (!real) real = (Notify)Next("xcb_present_notify_msc");
  if (serial < MAX_WAITS) {
    waitAsked[serial] = Now(CLOCK_MONOTONIC);
    waitDue[serial] = target;
    waitAnswered[serial] = 0;
    if (serial > lastSerial) lastSerial = serial;
  }
  return real(c, window, serial, target, divisor, remainder);
}

void* xcb_poll_for_special_event(void* c, void* se) {
  static void* (*real)(void*, void*);
  if (!real) real = (void* (*)(void*, void*))Next("xcb_poll_for_special_event");
  const uint8_t* event = real(c, se);
  uint16_t type;
  uint32_t serial;
  if (event) {
    memcpy(&type, event + 8, 2);
    memcpy(&serial, event + 20, 4);
    if (type == 1 && event[10] == 1 && serial < MAX_WAITS && !waitAnswered[serial]) {
      memcpy(&waitBegan[serial], event + 24, 8);
      memcpy(&waitReached[serial], event + 36, 8);
      waitRead[serial] = Now(CLOCK_MONOTONIC);
      waitAnswered[serial] = 1;
    }
  }
  return (void*)event;
}

/* libwayland-client's, declared here: every request goes through it, wl_surface.commit
 * (request 6) too, which the Wayland header makes an inline function. */
struct wl_proxy;
union wl_argument;
struct wl_interface;
enum { kSurfaceCommit = 6 };

struct wl_proxy* wl_proxy_marshal_array_flags(struct wl_proxy* proxy, uint32_t opcode,
                                              const struct wl_interface* interface, uint32_t version,
                                              uint32_t flags, union wl_argument* args) {
  static struct wl_proxy* (*real)(struct wl_proxy*, uint32_t, const struct wl_interface*, uint32_t, uint32_t,
                                  union wl_argument*);
  static const char* (*proxyClass)(struct wl_proxy*);
  if (!real) {
    real = (struct wl_proxy * (*)(struct wl_proxy*, uint32_t, const struct wl_interface*, uint32_t, uint32_t,
                                  union wl_argument*)) Next("wl_proxy_marshal_array_flags");
    proxyClass = (const char* (*)(struct wl_proxy*))Next("wl_proxy_get_class");
  }
  struct wl_proxy* result = real(proxy, opcode, interface, version, flags, args);
  if (opcode == kSurfaceCommit && depth == 0 && strcmp(proxyClass(proxy), "wl_surface") == 0) NoteFlip();
  return result;
}

/* SDL 1.2, declared here: its header clashes with SDL 2's. */
int SDL_Flip(void* screen);
void SDL_UpdateRect(void* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h);
void SDL_UpdateRects(void* screen, int count, void* rects);

int SDL_Flip(void* screen) {
  static int (*real)(void*);
  if (!real) real = (int (*)(void*))Next("SDL_Flip");
  int result;
  FLIP(result = real(screen));
  return result;
}

void SDL_UpdateRect(void* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
  static void (*real)(void*, Sint32, Sint32, Uint32, Uint32);
  if (!real) real = (void (*)(void*, Sint32, Sint32, Uint32, Uint32))Next("SDL_UpdateRect");
  FLIP(real(screen, x, y, w, h));
}

void SDL_UpdateRects(void* screen, int count, void* rects) {
  static void (*real)(void*, int, void*);
  if (!real) real = (void (*)(void*, int, void*))Next("SDL_UpdateRects");
  FLIP(real(screen, count, rects));
}

/* Runs the mixer, then, if a play is waiting for its first mix, notes this one. */
static void ProbeCallback(void* userdata, Uint8* stream, int len) {
  (void)userdata;
  int64_t start = Now(CLOCK_MONOTONIC);
  mixerCallback(mixerUserdata, stream, len);
  int64_t end = Now(CLOCK_MONOTONIC);
  int plays = atomic_load(&playCount), mixed = atomic_load(&mixedCount);
  if (mixed < plays && mixed < MAX_PLAYS && playAfter[mixed] != 0 && start >= playAfter[mixed]) {
    int nonzero = 0;
    for (int i = 0; i < len && !nonzero; ++i) nonzero = stream[i] != 0;
    /* Plays made before this callback began are all in it; note each. */
    while (mixed < plays && mixed < MAX_PLAYS && playAfter[mixed] != 0 && start >= playAfter[mixed]) {
      mixStart[mixed] = start;
      mixEnd[mixed] = end;
      mixNonzero[mixed] = nonzero;
      ++mixed;
    }
    atomic_store(&mixedCount, mixed);
  }
}

SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                      SDL_AudioSpec* obtained, int allowedChanges) {
  static SDL_AudioDeviceID (*real)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
  if (!real) real = (SDL_AudioDeviceID(*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int))Next("SDL_OpenAudioDevice");
  if (iscapture || !desired || !desired->callback) return real(device, iscapture, desired, obtained, allowedChanges);
  SDL_AudioSpec wrapped = *desired;
  mixerCallback = desired->callback;
  mixerUserdata = desired->userdata;
  wrapped.callback = ProbeCallback;
  wrapped.userdata = NULL;
  SDL_AudioSpec got;
  SDL_AudioSpec* out = obtained ? obtained : &got;
  SDL_AudioDeviceID id = real(device, iscapture, &wrapped, out, allowedChanges);
  if (id != 0) {
    audioFreq = out->freq;
    audioRequested = desired->samples;
    audioObtained = out->samples;
    /* The caller sees its own callback, as if nothing stood between. */
    out->callback = desired->callback;
    out->userdata = desired->userdata;
  }
  return id;
}

/* std::condition_variable::notify_one(), by its C++ name: only the game's mixer calls it. */
void _ZNSt18condition_variable10notify_oneEv(void* self) {
  static void (*real)(void*);
  if (!real) real = (void (*)(void*))Next("_ZNSt18condition_variable10notify_oneEv");
  int n = atomic_load(&playCount);
  int64_t before = Now(CLOCK_MONOTONIC);
  real(self);
  if (n < MAX_PLAYS && mixerCallback) {
    playBefore[n] = before;
    playAfter[n] = Now(CLOCK_MONOTONIC);
    atomic_store(&playCount, n + 1);
  }
}

static long PeakResidentKb(void) {
  FILE* f = fopen("/proc/self/status", "r");
  char line[256];
  long kb = -1;
  while (f && fgets(line, sizeof line, f))
    if (strncmp(line, "VmHWM:", 6) == 0) kb = strtol(line + 6, NULL, 10);
  if (f) fclose(f);
  return kb;
}

__attribute__((constructor)) static void ProbeStart(void) {
  clockReal = Now(CLOCK_REALTIME);
  clockMono = Now(CLOCK_MONOTONIC);
}

__attribute__((destructor)) static void ProbeEnd(void) {
  const char* path = getenv("FLIP_PROBE_OUT");
  if (!path || !*path) return;
  NoteFlushedFrame();
  FILE* out = fopen(path, "w");
  if (!out) return;
  fprintf(out, "clock %lld %lld\n", (long long)clockReal, (long long)clockMono);
  int n = atomic_load(&flipCount);
  for (int i = 0; i < n && i < MAX_FLIPS; ++i) fprintf(out, "flip %lld\n", (long long)flips[i]);
  if (audioObtained) fprintf(out, "audio %d %d %d\n", audioFreq, audioRequested, audioObtained);
  int plays = atomic_load(&playCount), mixed = atomic_load(&mixedCount);
  for (int i = 0; i < plays; ++i) fprintf(out, "play %lld %lld\n", (long long)playBefore[i], (long long)playAfter[i]);
  for (int i = 0; i < mixed; ++i)
    fprintf(out, "mix %lld %lld %d\n", (long long)mixStart[i], (long long)mixEnd[i], mixNonzero[i]);
  for (uint32_t i = 1; i <= lastSerial && i < MAX_WAITS; ++i)
    if (waitAnswered[i])
      fprintf(out, "refresh %lld %llu %llu %llu %lld\n", (long long)waitAsked[i], (unsigned long long)waitDue[i],
              (unsigned long long)waitReached[i], (unsigned long long)waitBegan[i], (long long)waitRead[i]);
  fprintf(out, "cpu_first_frames %lld %lld\n", (long long)cpuAtFlip[0], (long long)cpuAtFlip[1]);
  fprintf(out, "hwm_kb %ld\n", PeakResidentKb());
  fclose(out);
}
