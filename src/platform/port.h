// What a port provides: the contract between the platform's core (the files at the top
// of src/platform/, which every port builds) and each port's folder (linux/, windows/,
// web/). A folder holds the port's entry, its rooms and its answer to every question
// below, empty answers included, and its CMakeLists.txt names the files it builds: its own
// and the ones it shares with another port from the top (room_renderer.cpp,
// native_waits.cpp, sound_mixer.cpp, quiet_stderr_dev_null.cpp).
//
// The entry: the port's main hands over to the game's WinMain (platform.h), which the C
// runtime calls itself on Windows.
//
// Every call below comes from the core on the game's thread.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class Room;
class SoundOutput;

// --- Presenting (choose_room.cpp, as the window opens) ---

// This port's rooms (room.h), best first; ChooseRoom takes the first that suits the
// display and opens.
std::span<Room* const> BuildRooms();

// Does a GPU draw for this window? SDL's renderer with vsync is worth its cost only where
// GL or Direct3D runs on a GPU. Elsewhere (a virtual machine's display adapter, a remote
// desktop, a machine without a GPU driver) they rasterize in software: a fifth of a core
// and about 90 MB for frames that plain images show for almost nothing. Told from what the
// window system says about its display, without loading a GL or Direct3D driver (that
// alone costs the 90 MB). Asked only for a room that draws with the GPU; it waits for a
// few round trips to the window system.
bool GpuDraws(SDL_Window* window);

// --- Starting the window (window.cpp) ---

// Which of SDL's video drivers to start, just before SDL's video starts. Steers SDL
// (through its hints; the environment still overrides them) to a driver that can start on
// this desktop, and how it starts there, and returns why a driver was ruled out, for the
// message when none starts ("" where none was). May wait for one round trip to the window
// system.
std::string PreferVideoDriver();

// The desktop's scale for `window`, as the desktop states it (1.5 for 144 dpi; 1 where it
// says nothing), which the window's first size follows (OpeningScale, letterbox.h). Asked
// once, as the window opens, before it is shown; nothing blocks (the desktop's settings
// came with the connection). Where the room that will present cannot scale (Room::Scales),
// the answer is 1.
double DesktopScale(SDL_Window* window);

// Keeps the chatter of system libraries (audio and display probing) off stderr while it
// lives; our own messages carry the reason instead. The window backend holds one around
// SDL_Init and opening the sound device. Nothing blocks.
class StderrSilenced {
 public:
  StderrSilenced();
  ~StderrSilenced();
  StderrSilenced(const StderrSilenced&) = delete;
  StderrSilenced& operator=(const StderrSilenced&) = delete;

 private:
  int saved_ = -1;
};

// As the window opens: a display that goes away later (its server or compositor gone)
// ends the game at once, with one `quibbet:` line on stderr and exit status 1, wherever the
// window system's library or SDL finds it gone. Nothing blocks.
void EndWhenDisplayGoes(SDL_Window* window);

// --- The pointer (window.cpp, window_pointer.cpp) ---
// Where the window system can be asked for the pointer directly (X11): it is read fresh,
// and the system's own events tell when it may have moved. Elsewhere each says no and
// SDL's own pointer and events serve.

// Reads the pointer relative to the window's client area, and the buttons (1 left,
// 2 right, 4 middle), from the window system itself; false where SDL's own global mouse
// state is fresh and should be used. Called at most once after each event check; may wait
// for one round trip.
bool QueryPointer(SDL_Window* window, int* x, int* y, int* buttons);

// As the window opens: turns SDL_SYSWMEVENT on where the window system's own events tell
// when the pointer moves, and says so.
bool WatchX11Events(SDL_Window* window);

// For each SDL_SYSWMEVENT the event checks see: may the pointer have moved relative to the
// window since QueryPointer last read it (motion, a button, the pointer entering or
// leaving, the window moved)? SDL's own mouse events are no sure sign of it: SDL 2.26 lets
// clicks made through XTest pass without a button event.
bool MovesPointer(const SDL_SysWMmsg* message);

// --- Waiting (pacer.cpp, window.cpp, images.cpp, sound.cpp); these block, and nothing else here does ---

// Sleeps until `due`, in nanoseconds of std::chrono::steady_clock (the pacer's clock).
void SleepUntilSteady(std::int64_t due);

// For the pause: until the window system has something to say or `nanos` have passed. The
// event stays queued for the next check.
void WaitForEvents(std::int64_t nanos);

// Before each picture and sound loads (images.cpp, sound.cpp). A page's thread is the
// browser's too: it is handed back for a moment, so that the game's start (the window,
// each file, the first frame) runs as short tasks, between which the page draws and answers
// a tap, rather than as one that freezes it on a phone. A native program's thread is its
// own: nothing happens there.
void YieldBeforeLoading();

// --- Sound (window.cpp, as the window opens) ---

// This port's sound output (sound_output.h): our own mixer on SDL's audio device
// (sound_mixer.h, shared by Linux and Windows), or in a page the browser's own playback
// (web/page_sound.cpp). Nothing blocks.
SoundOutput& PortSound();

// --- Memory (images.cpp after a load, frame.cpp after a cell was cut out) ---

// Hands memory that was freed back to the system where the C library would keep it: a
// picture's file, read whole and let go, would otherwise stay resident among the pictures.
// Does not block.
void ReturnFreedMemory();

// --- The font (text.cpp: as the platform starts and stops, and once for each glyph drawn) ---
// The game's text is GNU Unifont's Japanese face at 16 pixels, bold, each glyph rendered
// alone by SDL_ttf (font_file.h) and laid side by side. Linux and Windows render it from a
// font file as they play (native_font.cpp); the web draws the same glyphs rendered at build
// time (glyph_atlas.h, web/web.cpp) and carries no FreeType.

// Opens the font: "" when it is open, else why not (text is then left out, and CloseFont not
// called). Reads a file.
std::string OpenFont();
// The glyph of `codepoint` while the font is open: 8 bits a pixel, white on a colour key; the
// caller frees it. nullptr where the font has none. Nothing blocks.
SDL_Surface* RenderGlyph(char32_t codepoint);
void CloseFont();

// Linux and Windows (native_font.cpp): where to look for the font file, best first: the
// system's own where it has one, then the font we ship beside the program (ShippedFont).
// Nothing blocks.
std::vector<std::string> DefaultFontCandidates();

// The font we ship, beside the program; empty where SDL cannot say where that is.
inline std::string ShippedFont() {
  std::string path;
  if (char* base = SDL_GetBasePath()) {
    path = std::string(base) + "unifont_jp.otf";
    SDL_free(base);
  }
  return path;
}
