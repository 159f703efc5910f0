// The Wayland room: frames in memory shared with the compositor (wl_shm buffers), attached
// to the surface of SDL's window with only the changed areas damaged, paced by the pacer's
// timer. SDL 2.26 would draw its window surface through OpenGL, which without a GPU is
// Mesa's software rasterizer: a sixth of a core or more. It does not open where the
// window is not on Wayland.
//
// The compositor reads a buffer until it says it is done with it (wl_buffer.release), which
// may be a few frames after a newer one replaced it: a frame goes into a buffer it has let
// go, or into a new one (a copy of the one shown) while there are fewer than kMostBuffers,
// and that buffer first takes the areas that changed since it was last filled. Our buffers'
// events come on a queue of our own (SDL's event checks read them from the connection), so
// that dispatching them never runs SDL's handlers.
//
// At a window size other than the field's the buffers take the window's size and the frame
// is scaled into its box by our own scaler (letterbox.h), only where it changed. The
// compositor could scale an 800 x 600 buffer for us (wp_viewporter), but with a filter of
// its own choosing: wlroots 0.15 (sway 1.7) sets GL's texture filter on a GPU and leaves
// pixman's default (nearest) without one, so whole scales sharp and the others smoothed
// would not both hold. On an output of scale N (HiDPI) the buffers hold N pixels to a
// window unit (wl_surface.set_buffer_scale), so the field is drawn sharp at N times, not
// blown up by the compositor.
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "../letterbox.h"
#include "../room.h"
#include "wayland_library.h"

namespace {

constexpr std::size_t kMostBuffers = 4;
constexpr std::size_t kMostStaleAreas = 64;  // past this many, a buffer is filled whole
constexpr int kLongestWaitMs = 1000;         // for a buffer to come free; then the frame is not shown

class Wayland final : public Room {
 public:
  bool PacesItself() const override { return false; }
  bool Open(SDL_Window* window) override {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND || !WaylandLibraryFound())
      return false;
    window_ = window;
    display_ = info.info.wl.display;
    surface_ = info.info.wl.surface;
    queue_ = wayland::wl_display_create_queue(display_);
    auto* wrapper = static_cast<wl_display*>(wayland::wl_proxy_create_wrapper(display_));
    wayland::wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wayland::wl_proxy_wrapper_destroy(wrapper);
    wl_registry_add_listener(registry, &kRegistryListener, this);
    wayland::wl_display_roundtrip_queue(display_, queue_);
    wl_registry_destroy(registry);
    if (!outputs_.empty()) wayland::wl_display_roundtrip_queue(display_, queue_);  // their scales
    SizeBuffers();
    Buffer* first = shm_ ? AddBuffer() : nullptr;  // black, as new memory is
    if (!first) {
      Close();
      return false;
    }
    first->whole = false;
    Show(*first, nullptr, 0);
    return true;
  }

  void Close() override {
    buffers_.clear();
    for (Output& output : outputs_) wl_output_destroy(output.output);
    outputs_.clear();
    if (shm_) wl_shm_destroy(shm_);
    if (queue_) wayland::wl_event_queue_destroy(queue_);
    shm_ = nullptr, queue_ = nullptr, shown_ = nullptr;
  }

  void Present(SDL_Surface* frame, const SDL_Rect* changed, int count) override {
    if (count == 0) return;
    wayland::wl_display_dispatch_queue_pending(display_, queue_);
    if (OutputScale() != scale_) SizeBuffers();  // the output's scale changed: new buffers, drawn whole
    for (auto& buffer : buffers_) {
      if (buffer->stale.size() + count > kMostStaleAreas) buffer->whole = true, buffer->stale.clear();
      if (!buffer->whole) buffer->stale.insert(buffer->stale.end(), changed, changed + count);
    }
    Buffer* free = FreeBuffer();
    if (!free) return;
    if (free->whole && shown_ && !shown_->whole && free != shown_) {  // a new buffer starts from the one shown
      std::memcpy(free->memory, shown_->memory, free->size);
      free->whole = false;
      free->stale = shown_->stale;
    }
    Fill(*free, frame);
    Show(*free, changed, count);
  }

  // New buffers of the new size, and `last` (or black) in the first of them at once.
  void Resized(SDL_Surface* last) override {
    SizeBuffers();
    Buffer* buffer = AddBuffer();
    if (!buffer) return;
    if (last) Fill(*buffer, last);
    Show(*buffer, nullptr, 0);
  }

  void Reshow() override {
    if (shown_) Show(*shown_, nullptr, 0);
  }

 private:
  struct Buffer {
    wl_buffer* buffer = nullptr;
    void* memory = nullptr;
    std::size_t size = 0;
    SDL_Surface* pixels = nullptr;  // over `memory`
    bool busy = false;              // attached, and not yet let go by the compositor
    std::vector<SDL_Rect> stale;    // areas of the frame that changed since it was filled
    bool whole = true;              // or all of it did
    ~Buffer() {
      if (pixels) SDL_FreeSurface(pixels);
      if (buffer) wl_buffer_destroy(buffer);
      if (memory) munmap(memory, size);
    }
  };

  // A new buffer, black, stale all over; nullptr where the memory cannot be had.
  Buffer* AddBuffer() {
    auto buffer = std::make_unique<Buffer>();
    const int stride = width_ * 4;
    buffer->size = static_cast<std::size_t>(stride) * height_;
    int fd = memfd_create("quibbet-frame", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    void* memory = ftruncate(fd, static_cast<off_t>(buffer->size)) == 0
                       ? mmap(nullptr, buffer->size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                       : MAP_FAILED;
    if (memory == MAP_FAILED) {
      close(fd);
      return nullptr;
    }
    buffer->memory = memory;
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<int32_t>(buffer->size));
    close(fd);
    buffer->buffer = wl_shm_pool_create_buffer(pool, 0, width_, height_, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);  // the buffer keeps the memory shared
    wl_buffer_add_listener(buffer->buffer, &kBufferListener, buffer.get());
    buffer->pixels = SDL_CreateRGBSurfaceWithFormatFrom(memory, width_, height_, 32, stride, SDL_PIXELFORMAT_RGB888);
    if (!buffer->pixels) return nullptr;
    buffers_.push_back(std::move(buffer));
    return buffers_.back().get();
  }

  // A buffer the compositor has let go (by what it said so far), or a new one, or after
  // waiting at most kLongestWaitMs, one that came free.
  Buffer* FreeBuffer() {
    wayland::wl_display_dispatch_queue_pending(display_, queue_);
    int waited = 0;
    for (bool looked = false;; looked = true) {
      for (auto& buffer : buffers_)
        if (!buffer->busy) return buffer.get();
      if (!looked) {
        if (!WaitForEvents(0, &waited)) return nullptr;
        continue;
      }
      if (buffers_.size() < kMostBuffers) return AddBuffer();
      if (waited >= kLongestWaitMs || !WaitForEvents(kLongestWaitMs - waited, &waited)) return nullptr;
    }
  }

  // Reads the compositor's events for up to `ms`, dispatching ours; false when it is gone.
  bool WaitForEvents(int ms, int* waited) {
    while (wayland::wl_display_prepare_read_queue(display_, queue_) != 0) wayland::wl_display_dispatch_queue_pending(display_, queue_);
    wayland::wl_display_flush(display_);
    pollfd fd{wayland::wl_display_get_fd(display_), POLLIN, 0};
    const Uint64 start = SDL_GetTicks64();
    if (poll(&fd, 1, ms) <= 0) {
      wayland::wl_display_cancel_read(display_);
      *waited += ms;
      return true;
    }
    *waited += static_cast<int>(SDL_GetTicks64() - start);
    if (wayland::wl_display_read_events(display_) != 0) return false;
    return wayland::wl_display_dispatch_queue_pending(display_, queue_) >= 0;
  }

  // The buffers' size from the window's and the output's scale; those of another size go
  // (the compositor keeps what it shows of them).
  void SizeBuffers() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    scale_ = OutputScale();
    width_ = w * scale_;
    height_ = h * scale_;
    buffers_.clear();
    shown_ = nullptr;
    resized_ = true;
  }

  // The largest scale of the outputs, which SDL's window units are in; 1 where none says.
  int OutputScale() const {
    int scale = 1;
    for (const Output& output : outputs_) scale = std::max(scale, output.scale);
    return scale;
  }

  // The areas of `frame` that changed since `buffer` was filled (all of it, with the bars, where
  // it is new), copied or scaled into it.
  void Fill(Buffer& buffer, SDL_Surface* frame) {
    FitInto(frame, buffer.pixels, buffer.stale.data(), buffer.whole ? 0 : static_cast<int>(buffer.stale.size()),
            nullptr);  // the damage is the frame's changes, not all these
    buffer.stale.clear();
    buffer.whole = false;
    fieldW_ = frame->w;
    fieldH_ = frame->h;
  }

  // Attaches `buffer`, damaging where the `count` areas of the frame reach (none, or the first
  // at a new size: all of it), and hands it over.
  void Show(Buffer& buffer, const SDL_Rect* changed, int count) {
    wl_surface_set_buffer_scale(surface_, scale_);  // SDL sets 1 at every resize: it draws nothing here
    wl_surface_attach(surface_, buffer.buffer, 0, 0);
    if (count == 0 || resized_) wl_surface_damage_buffer(surface_, 0, 0, width_, height_);
    else
      for (int i = 0; i < count; ++i) {
        const SDL_Rect area = Reach(fieldW_, fieldH_, width_, height_, changed[i]);
        wl_surface_damage_buffer(surface_, area.x, area.y, area.w, area.h);
      }
    resized_ = false;
    wl_surface_commit(surface_);
    wayland::wl_display_flush(display_);
    buffer.busy = true;
    shown_ = &buffer;
  }

  static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* self = static_cast<Wayland*>(data);
    if (std::strcmp(interface, wl_shm_interface.name) == 0 && !self->shm_)
      self->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= 2) {
      auto* output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
      self->outputs_.push_back(Output{output, 1});
      wl_output_add_listener(output, &kOutputListener, self);
    }
  }
  static void GlobalRemove(void*, wl_registry*, uint32_t) {}
  static constexpr wl_registry_listener kRegistryListener = {Global, GlobalRemove};

  static void Scale(void* data, wl_output* output, int32_t factor) {
    for (Output& known : static_cast<Wayland*>(data)->outputs_)
      if (known.output == output) known.scale = std::max(1, factor);
  }
  static void Geometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                       int32_t) {}
  static void Mode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
  static void Done(void*, wl_output*) {}
  // The last two (name, description) come from version 4.
  static constexpr wl_output_listener kOutputListener = {Geometry, Mode, Done, Scale, nullptr, nullptr};

  static void Released(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
  static constexpr wl_buffer_listener kBufferListener = {Released};

  struct Output {
    wl_output* output;
    int scale;
  };

  SDL_Window* window_ = nullptr;
  wl_display* display_ = nullptr;
  wl_surface* surface_ = nullptr;
  wl_event_queue* queue_ = nullptr;
  wl_shm* shm_ = nullptr;
  std::vector<Output> outputs_;
  int scale_ = 1;                  // the buffers' pixels to a window unit
  int width_ = 0, height_ = 0;    // the buffers' size
  int fieldW_ = 0, fieldH_ = 0;    // the frame's, last filled in
  bool resized_ = false;           // no buffer of this size was shown yet
  std::vector<std::unique_ptr<Buffer>> buffers_;
  Buffer* shown_ = nullptr;  // the buffer attached last
};

}  // namespace

Room& WaylandRoom() {
  static Wayland room;
  return room;
}
