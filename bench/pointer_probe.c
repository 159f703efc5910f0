/* Pointer to screen: how long after the pointer moves the window shows it there.
 *
 * XTest moves the pointer to a random spot of a window at a random moment (every 50 to
 * 250 ms), and an XDamage watch on the window times the first change of it that covers the
 * spot: the game draws its hammer where the pointer is. Each move goes at least 120 px of
 * the field from the last, so the hammer's old place does not cover the new spot. The time runs from the
 * moment the X server has the move (an XSync after the fake motion) to the damage event's
 * arrival; a move the window does not answer within a second counts as missed.
 *
 *   pointer_probe WINDOW-ID MOVES   prints one line: "pointer <moves> <missed> <mean ms> <p95 ms>"
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int Compare(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: pointer_probe WINDOW-ID MOVES\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "pointer_probe: cannot open the display\n");
    return 1;
  }
  Window window = strtoul(argv[1], NULL, 0);
  int moves = atoi(argv[2]);
  int damageEvent, damageError, xtest, major, minor;
  if (!XDamageQueryExtension(display, &damageEvent, &damageError) ||
      !XTestQueryExtension(display, &xtest, &xtest, &major, &minor)) {
    fprintf(stderr, "pointer_probe: the display has no XDamage or no XTest\n");
    return 1;
  }
  /* The spots are in the field, the largest 4:3 box of the window (the hammer is not drawn
   * in the bars beside it), and on the screen (a window larger than a small screen, at 2x,
   * is probed where it shows). */
  XWindowAttributes attributes, root;
  XGetWindowAttributes(display, window, &attributes);
  XGetWindowAttributes(display, DefaultRootWindow(display), &root);
  int left, top;
  Window child;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left, &top, &child);
  int boxW = attributes.width, boxH = attributes.height;
  if (boxW * 3 > boxH * 4) boxW = boxH * 4 / 3; else boxH = boxW * 3 / 4;
  int boxX = (attributes.width - boxW) / 2, boxY = (attributes.height - boxH) / 2;
  int apart = 120 * boxW / 800;  /* the hammer grows with the field */
  int width = boxX + boxW < root.width - left ? boxW : root.width - left - boxX;
  int height = boxY + boxH < root.height - top ? boxH : root.height - top - boxY;
  XDamageCreate(display, window, XDamageReportRawRectangles);
  double* times = calloc(moves, sizeof *times);
  int measured = 0, missed = 0, lastX = -1000, lastY = -1000;
  srand(getpid());
  for (int i = 0; i < moves; ++i) {
    usleep(50000 + rand() % 200000);
    int x, y;
    do {
      x = boxX + 40 + rand() % (width - 80);
      y = boxY + 40 + rand() % (height - 80);
    } while (abs(x - lastX) < apart && abs(y - lastY) < apart);
    lastX = x, lastY = y;
    /* What came before the move is not its answer. */
    XSync(display, False);
    while (XPending(display)) {
      XEvent e;
      XNextEvent(display, &e);
    }
    XTestFakeMotionEvent(display, -1, left + x, top + y, CurrentTime);
    XSync(display, False);
    double start = NowMs(), deadline = start + 1000;
    int answered = 0;
    while (!answered && NowMs() < deadline) {
      if (!XPending(display)) {
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, (int)(deadline - NowMs()) + 1);
        continue;
      }
      XEvent e;
      XNextEvent(display, &e);
      if (e.type != damageEvent + XDamageNotify) continue;
      XDamageNotifyEvent* d = (XDamageNotifyEvent*)&e;
      if (x >= d->area.x && x < d->area.x + d->area.width && y >= d->area.y && y < d->area.y + d->area.height) {
        times[measured++] = NowMs() - start;
        answered = 1;
      }
    }
    if (!answered) ++missed;
  }
  double sum = 0;
  for (int i = 0; i < measured; ++i) sum += times[i];
  qsort(times, measured, sizeof *times, Compare);
  double mean = measured ? sum / measured : 0, p95 = measured ? times[(measured * 95 + 99) / 100 - 1] : 0;
  printf("pointer %d %d %.1f %.1f\n", moves, missed, mean, p95);
  free(times);
  XCloseDisplay(display);
  return 0;
}
