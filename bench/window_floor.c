/* The floor the real program is measured against: the least an SDL2 program does to show a
 * page in a window of the same size through the window surface. It opens the window, fills
 * it, presents it once and says "presented" on stdout; then, at each key, fills the whole
 * window again with another colour, presents it and says "presented again", until the window
 * is closed.
 * Usage: window_floor WIDTH HEIGHT */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: window_floor WIDTH HEIGHT\n");
    return 2;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("FLOOR", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, atoi(argv[1]),
                                        atoi(argv[2]), SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : NULL;
  if (!surface) return 1;
  SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0, 0, 0xAA));
  SDL_UpdateWindowSurface(window);
  printf("presented\n");
  fflush(stdout);
  SDL_Event event;
  int pages = 0;
  while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
    if (event.type != SDL_KEYDOWN) continue;
    surface = SDL_GetWindowSurface(window);
    if (!surface) return 1;
    SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0, ++pages % 2 ? 0xAA : 0, 0xAA));
    SDL_UpdateWindowSurface(window);
    printf("presented again\n");
    fflush(stdout);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
