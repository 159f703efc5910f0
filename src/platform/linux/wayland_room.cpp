// The Wayland room: frames in memory shared with the compositor (wl_shm buffers), attached
// to the surface of SDL's window with only the changed areas damaged, paced by the pacer's
// timer. SDL 2.26 would draw its window surface through OpenGL, which without a GPU is
// Mesa's software rasterizer: a sixth of a core or more. It does not open where the
// window is not on Wayland.
//
// The compositor reads a buffer until it says it is done with it (wl_buffer.release),
// which may be a few frames after a newer one replaced it: a frame goes into a buffer it
// has let go, or into a new one while there are fewer than kMostBuffers, and that buffer
// first takes the areas that changed since it was last filled. Our buffers' events come
// on a queue of our own (SDL's event checks read them from the connection), so that
// dispatching them never runs SDL's handlers.
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>
#include <memory>
#include <vector>

#include "../room.h"

namespace {

constexpr std::size_t kMostBuffers = 4;
constexpr std::size_t kMostStaleAreas = 64;  // past this many, a buffer is filled whole
constexpr int kLongestWaitMs = 1000;         // for a buffer to come free; then the frame is not shown

class Wayland final : public Room {
 public:
  bool PacesItself() const override { return false; }
  // Its buffers stay the frame's size: the window keeps it. (The compositor could scale
  // them for us: wp_viewporter.)
  bool Scales() const override { return false; }

  bool Open(SDL_Window* window) override {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return false;
    display_ = info.info.wl.display;
    surface_ = info.info.wl.surface;
    SDL_GetWindowSize(window, &width_, &height_);
    queue_ = wl_display_create_queue(display_);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_registry_add_listener(registry, &kRegistryListener, this);
    wl_display_roundtrip_queue(display_, queue_);
    wl_registry_destroy(registry);
    Buffer* first = shm_ ? AddBuffer() : nullptr;  // black, as new memory is
    if (!first) {
      Close();
      return false;
    }
    first->stale.clear();
    Show(*first, nullptr, 0);
    return true;
  }

  void Close() override {
    buffers_.clear();
    if (shm_) wl_shm_destroy(shm_);
    if (queue_) wl_event_queue_destroy(queue_);
    shm_ = nullptr, queue_ = nullptr, shown_ = nullptr;
  }

  void Present(SDL_Surface* frame, const SDL_Rect* changed, int count) override {
    if (count == 0) return;
    for (auto& buffer : buffers_) {
      if (buffer->stale.size() + count > kMostStaleAreas) buffer->stale.assign(1, SDL_Rect{0, 0, width_, height_});
      else buffer->stale.insert(buffer->stale.end(), changed, changed + count);
    }
    Buffer* free = FreeBuffer();
    if (!free) return;
    for (const SDL_Rect& area : free->stale) {
      SDL_Rect from = area, to = area;
      SDL_BlitSurface(frame, &from, free->pixels, &to);
    }
    free->stale.clear();
    Show(*free, changed, count);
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
    buffer->stale.assign(1, SDL_Rect{0, 0, width_, height_});
    buffers_.push_back(std::move(buffer));
    return buffers_.back().get();
  }

  // A buffer the compositor has let go (by what it said so far), or a new one, or after
  // waiting at most kLongestWaitMs, one that came free.
  Buffer* FreeBuffer() {
    wl_display_dispatch_queue_pending(display_, queue_);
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
    while (wl_display_prepare_read_queue(display_, queue_) != 0) wl_display_dispatch_queue_pending(display_, queue_);
    wl_display_flush(display_);
    pollfd fd{wl_display_get_fd(display_), POLLIN, 0};
    const Uint64 start = SDL_GetTicks64();
    if (poll(&fd, 1, ms) <= 0) {
      wl_display_cancel_read(display_);
      *waited += ms;
      return true;
    }
    *waited += static_cast<int>(SDL_GetTicks64() - start);
    if (wl_display_read_events(display_) != 0) return false;
    return wl_display_dispatch_queue_pending(display_, queue_) >= 0;
  }

  // Attaches `buffer`, damaging the `count` areas (none: all of it), and hands it over.
  void Show(Buffer& buffer, const SDL_Rect* changed, int count) {
    wl_surface_attach(surface_, buffer.buffer, 0, 0);
    if (count == 0) wl_surface_damage_buffer(surface_, 0, 0, width_, height_);
    for (int i = 0; i < count; ++i)
      wl_surface_damage_buffer(surface_, changed[i].x, changed[i].y, changed[i].w, changed[i].h);
    wl_surface_commit(surface_);
    wl_display_flush(display_);
    buffer.busy = true;
    shown_ = &buffer;
  }

  static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* self = static_cast<Wayland*>(data);
    if (std::strcmp(interface, wl_shm_interface.name) == 0 && !self->shm_)
      self->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  }
  static void GlobalRemove(void*, wl_registry*, uint32_t) {}
  static constexpr wl_registry_listener kRegistryListener = {Global, GlobalRemove};

  static void Released(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
  static constexpr wl_buffer_listener kBufferListener = {Released};

  wl_display* display_ = nullptr;
  wl_surface* surface_ = nullptr;
  wl_event_queue* queue_ = nullptr;
  wl_shm* shm_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  Buffer* shown_ = nullptr;  // the buffer attached last
};

}  // namespace

Room& WaylandRoom() {
  static Wayland room;
  return room;
}
