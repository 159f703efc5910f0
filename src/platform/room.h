// A room: one way of putting the game's frames on the display. The window backend
// (window.cpp) picks one room as the window opens (ChooseRoom) and hands it every frame;
// which rooms a port has, best first, is its answer to BuildRooms (port.h):
//   room_renderer.cpp                SDL's renderer, presents waiting for the display's vertical
//                                    blank (Linux, Windows)
//   room_surface.cpp                 SDL's window surface (every port)
//   linux/x11_room_shm_in_step.cpp   X11 shared-memory images, each waiting for a refresh
//   linux/x11_room_shm.cpp           X11 shared-memory images
//   linux/wayland_room.cpp           Wayland shared-memory buffers on SDL's surface
//   web/room_canvas.cpp              a web page's canvas
// Every call comes from the game's thread. Present may block where the room paces itself
// (until the display's next refresh); WaitUntilWritable and Close may block until the
// window system has read the last frame; the rest return at once.
#pragma once

#include <SDL.h>

class Room {
 public:
  virtual ~Room() = default;
  // True: Present waits for the display, which paces the frames (vsync); false: the pacer's
  // timer paces them. Known before Open.
  virtual bool PacesItself() const = 0;
  // True: the room draws through GL or Direct3D, which only a GPU makes cheap (GpuDraws in
  // port.h).
  virtual bool DrawsWithGpu() const { return false; }
  // Takes over presenting to `window`, which shows nothing yet, and shows it black. False,
  // holding nothing, where this way cannot present there: the next room is tried.
  virtual bool Open(SDL_Window* window) = 0;
  virtual void Close() = 0;  // before the window goes
  // The format frames are drawn in, for every picture and glyph too.
  virtual Uint32 PixelFormat() const { return SDL_PIXELFORMAT_RGB888; }
  // The surface the window shows, where frames can be drawn straight into it; nullptr where
  // they cannot. Asked at every flip: the window system may replace it.
  virtual SDL_Surface* WindowSurface() { return nullptr; }
  // Before anything is drawn into WindowSurface(): waits until the window system has read
  // the last present.
  virtual void WaitUntilWritable() {}
  // Shows `frame` (the whole picture; WindowSurface() itself, or the platform's own buffer where
  // there is none), of which only the `count` areas in `changed` are new.
  virtual void Present(SDL_Surface* frame, const SDL_Rect* changed, int count) = 0;
  virtual void Reshow() = 0;  // the window was uncovered: the last frame again, whole
  virtual void NoteText(const char* /*text*/) {}  // each text drawn into the coming frame
  // True: at a window size other than the frame's, the room shows the frame scaled into
  // the largest box of its shape (letterbox.h), so the window may be resized and made
  // fullscreen; false: the window keeps the frame's size.
  virtual bool Scales() const { return true; }
  // The window's size changed (only where Scales()): the next present draws the bars and
  // the whole box. `last`, the frame last presented (nullptr before the first), is whole
  // and still alive: shown again at the new size where the room can, since a paused game
  // sends no frame.
  virtual void Resized(SDL_Surface* /*last*/) {}
};

// The rooms, each one of its own kind.
Room& RendererRoom();
Room& ShmInStepRoom();
Room& ShmRoom();
Room& WaylandRoom();
Room& SurfaceRoom();
Room& CanvasRoom();

// The room that presents to `window` from now on, open (choose_room.cpp); nullptr where none
// can.
Room* ChooseRoom(SDL_Window* window);
