// Ends the program calmly when its X window or the X server goes away underneath it.
#pragma once

#include <SDL.h>

// Installs the X error handlers, before SDL's video starts so that SDL keeps them as its
// own fallback and puts them back as its video ends:
// - a request on a window or drawable that is gone (BadWindow, BadDrawable) queues SDL_QUIT
//   instead of Xlib's default handler printing an error and ending the process with 1; any
//   other X error is reported in one line and the program goes on;
// - a lost connection to the X server (the server ended, the client was killed) ends the
//   process at once with exit code 0: nothing is left to save then, settings are written
//   whole or not at all.
void InstallXErrorHandlers();

// For the window just opened (on X11; elsewhere nothing is done): another client destroying
// it (DestroyNotify) queues SDL_QUIT.
void WatchXWindow(SDL_Window* window);
// The X window id of `window`; 0 when it is not an X window.
unsigned long XWindowId(SDL_Window* window);
// Destroys the watched window; errors about it are no longer taken as the window gone.
void DestroyWatchedWindow(SDL_Window* window);
