// The Windows port: its answers to port.h. Its entry is the game's own WinMain, which
// the C runtime calls; it shares the renderer room, the native waits and the sound's nap
// with Linux (CMakeLists.txt beside this file).
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// (SDL_syswm.h after windows.h, whose HWND it uses.)
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <initializer_list>

#include "../port.h"
#include "../room.h"

// Best first: vsync, then SDL's window surface (GDI).
std::span<Room* const> BuildRooms() {
  static Room* const rooms[] = {&RendererRoom(), &SurfaceRoom()};
  return rooms;
}

// On Windows, Direct3D runs on a GPU where the primary display adapter is a GPU maker's
// PCI device. A virtual machine's basic display adapter is the card it emulates (QEMU's,
// VMware's, VirtualBox's, Hyper-V's), a remote desktop's an indirect display, and Wine's
// "Wine Adapter" of vendor 0000 unless Wine found the GPU: Direct3D there is WARP, or
// Wine's GL on Mesa's software rasterizer. (DXGI would tell a software adapter for sure on
// Windows, but under Wine it starts GL to answer, which costs the 90 MB.)
bool GpuDraws(SDL_Window*) {
  DISPLAY_DEVICEW device{};
  device.cb = sizeof device;
  for (DWORD i = 0; EnumDisplayDevicesW(nullptr, i, &device, 0); ++i) {
    if (!(device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE)) continue;
    // NVIDIA, AMD (ATI's and its own), Intel, Qualcomm.
    for (const wchar_t* vendor : {L"VEN_10DE", L"VEN_1002", L"VEN_1022", L"VEN_8086", L"VEN_5143"})
      if (std::wcsstr(device.DeviceID, vendor)) return true;
  }
  return false;
}

std::string PreferVideoDriver() { return ""; }  // SDL has one driver that matters here

// The DPI of the window's monitor over 96. The program is DPI-aware (its manifest,
// package-windows/quibbet.manifest), so Windows leaves the window's pixels to it rather than
// stretching them blurred. GetDpiForWindow is Windows 10's; before it, the system's DPI.
double DesktopScale(SDL_Window* window) {
  UINT dpi = 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
  const auto getDpi = reinterpret_cast<GetDpiForWindowCall>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpi && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WINDOWS)
    dpi = getDpi(info.info.win.window);
  if (dpi == 0) {
    if (HDC screen = GetDC(nullptr)) {
      dpi = GetDeviceCaps(screen, LOGPIXELSX);
      ReleaseDC(nullptr, screen);
    }
  }
  return dpi > 0 ? dpi / 96.0 : 1;
}

StderrSilenced::StderrSilenced() {
  std::fflush(stderr);
  saved_ = _dup(2);
  int sink = _open("NUL", _O_WRONLY);
  if (sink < 0) return;
  _dup2(sink, 2);
  _close(sink);
}

StderrSilenced::~StderrSilenced() {
  std::fflush(stderr);
  if (saved_ < 0) return;
  _dup2(saved_, 2);
  _close(saved_);
}

// No X server: SDL's own pointer and events serve.
void EndWhenDisplayGoes(SDL_Window*) {}  // the desktop does not go away under a window

bool QueryPointer(SDL_Window*, int*, int*, int*) { return false; }
bool WatchX11Events(SDL_Window*) { return false; }
bool MovesPointer(const SDL_SysWMmsg*) { return false; }

void ReturnFreedMemory() {}  // nothing to do: no such call here

std::vector<std::string> DefaultFontCandidates() {
  std::vector<std::string> candidates;
  if (const char* windows = std::getenv("WINDIR")) candidates.push_back(std::string(windows) + "\\Fonts\\msgothic.ttc");
  if (std::string shipped = ShippedFont(); !shipped.empty()) candidates.push_back(shipped);
  return candidates;
}
