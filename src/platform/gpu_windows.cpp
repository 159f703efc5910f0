// On Windows, Direct3D runs on a GPU where the primary display adapter is a GPU maker's
// PCI device. A virtual machine's basic display adapter is the card it emulates (QEMU's,
// VMware's, VirtualBox's, Hyper-V's), a remote desktop's an indirect display, and Wine's
// "Wine Adapter" of vendor 0000 unless Wine found the GPU: Direct3D there is WARP, or
// Wine's GL on Mesa's software rasterizer. (DXGI would tell a software adapter for sure on
// Windows, but under Wine it starts GL to answer, which costs the 90 MB.)
#include "gpu.h"

#include <windows.h>

#include <cwchar>
#include <initializer_list>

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
