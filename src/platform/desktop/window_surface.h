// The canvas drawn into an SDL window's own surface (no renderer, no OpenGL): nearest-neighbour
// scaled into the window's largest 4:3 area, black around it, sending the X server only the
// rows that changed since the last draw.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/prefs/display_preferences.h"
#include "platform/desktop/letterbox.h"
#include "pc/platform.h"

class WindowSurface {
 public:
  // `display` chooses the colours presented for the canvas's colours.
  WindowSurface(SDL_Window* window, const DisplayPreferences& display) : window_(window), display_(display) {}

  // Shows the canvas: the whole window after a new surface or `Invalidate`, else only the rows
  // of pixels whose dots changed; nothing when nothing changed.
  void Draw(const Canvas& canvas);
  // The window needs everything again (exposed, resized, restored).
  void Invalidate() { everything_ = true; }

 private:
  // Takes the window's current surface; false when there is none. A new surface or size
  // means new tables and a whole drawing.
  bool TakeSurface();
  void DrawEverything(const Canvas& canvas);
  void DrawChangedRows(const Canvas& canvas, const std::array<bool, kCanvasHeight>& changed);
  // Draws canvas row `dotRow` into window row `y`, then copies it down over the window rows
  // that show the same dot row; returns the row after the last one drawn.
  int DrawRow(const Canvas& canvas, int y);
  // One row of the area's pixels from one row of dots, each run of equal dots filled at once.
  void FillRow(const std::uint8_t* dots, std::uint32_t* pixels) const;

  SDL_Window* window_;
  DisplayPreferences display_;
  SDL_Surface* surface_ = nullptr;
  int width_ = 0, height_ = 0;
  ScreenRect area_;              // where the page goes in the window
  std::vector<int> columnStart_;  // for each page column, the first pixel column of the area showing it
  std::vector<int> dotRow_;      // for each pixel row of the area, the page row it shows
  std::array<std::uint32_t, 16> colours_{};  // the palette in the surface's pixel format
  std::vector<std::uint32_t> rowPixels_;     // one row of the area, for surfaces not of 32 bits
  std::array<std::uint8_t, kCanvasWidth * kCanvasHeight> shown_{};  // the dots last sent
  bool everything_ = true;
};
