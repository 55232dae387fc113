/* Stamps each change the X server makes to the contents of its top-level windows, so that the
 * window benchmarks see when a page has been presented, whatever the program tells: one line
 * "SECONDS.MICROSECONDS WINDOW X Y WIDTH HEIGHT" for each damage report (each image put into a
 * window), written out at once. The windows there when it starts are watched, and each made
 * later. It prints "ready" once it watches. Usage: damage_stamps >STAMPS (on $DISPLAY) */
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <stdio.h>
#include <time.h>

/* A window may be gone before it is watched: its errors are no one's. */
static int IgnoreError(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;
  return 0;
}

static void Watch(Display* display, Window window) { XDamageCreate(display, window, XDamageReportRawRectangles); }

int main(void) {
  Display* display = XOpenDisplay(NULL);
  int eventBase = 0, errorBase = 0;
  if (!display || !XDamageQueryExtension(display, &eventBase, &errorBase)) {
    fprintf(stderr, "damage_stamps: no X display with the DAMAGE extension\n");
    return 1;
  }
  XSetErrorHandler(IgnoreError);
  Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  Window parent, *children = NULL;
  unsigned int count = 0;
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; ++i) Watch(display, children[i]);
    XFree(children);
  }
  XSync(display, False);
  printf("ready\n");
  fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == CreateNotify) {
      Watch(display, event.xcreatewindow.window);
    } else if (event.type == eventBase + XDamageNotify) {
      struct timespec now;
      clock_gettime(CLOCK_REALTIME, &now);
      const XDamageNotifyEvent* damage = (const XDamageNotifyEvent*)&event;
      printf("%lld.%06ld %lu %d %d %d %d\n", (long long)now.tv_sec, now.tv_nsec / 1000, damage->drawable,
             damage->area.x, damage->area.y, damage->area.width, damage->area.height);
      fflush(stdout);
    }
  }
}
