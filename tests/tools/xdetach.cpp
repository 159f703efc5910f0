// Detaches the shared-memory segments of the client that owns an X window, as any other
// client may: the X server frees them, and that client's next put from one is answered with
// an error (BadShmSeg). The segments are found through the X-Resource extension.
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XShm.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: xdetach WINDOW-ID\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "xdetach: cannot open the display\n");
    return 1;
  }
  XResClientIdSpec owner{std::strtoul(argv[1], nullptr, 0), XRES_CLIENT_ID_XID_MASK};
  long count = 0;
  XResClientIdValue* ids = nullptr;
  if (XResQueryClientIds(display, 1, &owner, &count, &ids) != Success || count < 1) {
    std::fprintf(stderr, "xdetach: no client owns the window (or no X-Resource extension)\n");
    return 1;
  }
  // All its resources, the segments picked by their type's name (a query by type finds none).
  XResResourceIdSpec all{0, 0};
  long listed = 0;
  XResResourceSizeValue* sizes = nullptr;
  Status status = XResQueryResourceBytes(display, ids[0].spec.client, 1, &all, &listed, &sizes);
  XResClientIdsDestroy(count, ids);
  if (status != Success) {
    std::fprintf(stderr, "xdetach: cannot list the client's resources\n");
    return 1;
  }
  const Atom segmentType = XInternAtom(display, "ShmSeg", False);
  int detached = 0;
  for (long i = 0; i < listed; ++i) {
    if (sizes[i].size.spec.type != segmentType) continue;
    XShmSegmentInfo segment{};
    segment.shmseg = sizes[i].size.spec.resource;
    XShmDetach(display, &segment);
    ++detached;
  }
  XResResourceSizeValuesDestroy(listed, sizes);
  XSync(display, False);
  std::printf("%d\n", detached);
  XCloseDisplay(display);
  return 0;
}
