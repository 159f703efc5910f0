// The window's frame in memory shared with a local X server (MIT-SHM), presented without
// waiting for the server. SDL's own window surface ends every present with XSync, a round
// trip each frame; here a present sends the changed areas and a request whose answer says
// the server has read them, and returns.
//
// A window up to kWholeBytes (an 800 x 600 frame) gets a frame of its size, drawn into and
// put where it changed. A bigger one (2×, fullscreen) gets only a strip of kStripBytes: the
// room draws each area to send into pieces of it (Paint), scaled from the platform's own
// frame, so that no window-sized copy is ever kept (7.7 MB at 2×).
//
// The shared-memory room (x11_room_shm.cpp) makes every call, on the game's thread: Open once
// the window exists; each frame WaitUntilWritable before anything is drawn into Surface(),
// then Put with the areas that changed (or Paint); Close before the window goes.
// Only Open, WaitUntilWritable and Paint (once the strip is full) wait for the server: Open
// for its answers about the window and the memory, WaitUntilWritable until it has read the
// last put, which by the next frame it almost always has. Each gives up after two seconds:
// a server that has not answered by then (stopped, stuck) leaves the frame closed, and the
// room presents through SDL's window surface instead, as does a server that answers a put
// with an error (it lost the segment). Nothing here touches the process-wide X error
// handler: the requests that may fail (the attach, on a remote display; the puts) have
// their errors come back to us.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>

class ShmFrame {
 public:
  ShmFrame();
  ~ShmFrame();
  // False, holding nothing, where the window is not on X11, the display is remote or has no
  // MIT-SHM, or its pixels are not 32-bit 0x00RRGGBB: SDL's own present serves there.
  bool Open(SDL_Window* window);
  void Close();
  bool IsOpen() const { return impl_ != nullptr; }
  // The window's size, as SDL gives it, when opened.
  int Width() const;
  int Height() const;
  SDL_Surface* Surface() const;  // black at first; nullptr while closed or where there is only a strip
  void WaitUntilWritable();  // may close the frame (a warning on stderr)
  void Put(const SDL_Rect* areas, int count);  // sends and flushes; no wait
  // Sends the `count` areas of the window, each drawn by `draw` into pieces of the strip (a
  // surface of the piece's size, and where in the window it goes); waits for the server to
  // read the strip whenever it is full, and may close the frame then. Flushes; no wait at
  // the end.
  void Paint(const SDL_Rect* areas, int count, const std::function<void(SDL_Surface*, const SDL_Rect&)>& draw);

 private:
  struct Impl;  // the X11 side, where there is one
  void MarkSent();
  std::unique_ptr<Impl> impl_;
};
