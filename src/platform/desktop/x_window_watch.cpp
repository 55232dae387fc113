#include "platform/desktop/x_window_watch.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>
#include <cstdlib>

namespace {

Window watched = 0;  // the program's one window

void QueueQuit() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

int OnXError(Display* connection, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    if (watched) QueueQuit();
    return 0;
  }
  char text[160] = "";
  XGetErrorText(connection, error->error_code, text, sizeof text);
  std::fprintf(stderr, "the X server refused a request (%s, request %d)\n", text, error->request_code);
  return 0;
}

int OnXConnectionLost(Display*) {
  std::fflush(stdout);  // the program's own stream alone: no lock another thread may hold
  std::_Exit(0);  // Xlib would print a fatal error and end with 1 when this returns
}

// Keeps only the destruction of the watched window among the window system's raw events.
int FilterEvent(void*, SDL_Event* event) {
  if (event->type != SDL_SYSWMEVENT) return 1;
  const SDL_SysWMmsg* msg = event->syswm.msg;
  if (msg && msg->subsystem == SDL_SYSWM_X11 && msg->msg.x11.event.type == DestroyNotify &&
      msg->msg.x11.event.xdestroywindow.window == watched)
    QueueQuit();
  return 0;
}

}  // namespace

void InstallXErrorHandlers() {
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXConnectionLost);
}

void WatchXWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  watched = info.info.x11.window;
  SDL_SetEventFilter(FilterEvent, nullptr);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

unsigned long XWindowId(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

void DestroyWatchedWindow(SDL_Window* window) {
  watched = 0;
  SDL_DestroyWindow(window);
}
