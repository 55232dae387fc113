// The canvas drawn into an SDL window's own surface (no renderer, no OpenGL): nearest-neighbour
// scaled into the window's largest 4:3 area, black around it, sending the X server only the
// part of each row that changed since the last draw.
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

  // Shows the canvas: the whole window after a new surface or `Invalidate`, else only the
  // pixels whose dots changed, row by row from the first changed dot to the last; nothing when
  // nothing changed.
  void Draw(const Canvas& canvas);
  // The window needs everything again (exposed, resized, restored).
  void Invalidate() { everything_ = true; }

 private:
  // Takes the window's current surface; false when there is none. A new surface or size
  // means new tables and a whole drawing.
  bool TakeSurface();
  // The page columns [first, end) of one page row whose dots changed; empty when none did.
  struct Columns {
    int first = 0, end = 0;
    bool empty() const { return first >= end; }
  };
  using ChangedColumns = std::array<Columns, kCanvasHeight>;
  void DrawEverything(const Canvas& canvas);
  void DrawChanged(const Canvas& canvas, const ChangedColumns& changed);
  // Draws the columns of the page row that window row `y` shows into that window row, then
  // copies them down over the window rows that show the same page row; returns the row after
  // the last one drawn.
  int DrawRow(const Canvas& canvas, int y, Columns columns);
  // The pixels of page columns [first, end) of one row of dots, each run of equal dots filled
  // at once; `pixels` is the area's row.
  void FillRow(const std::uint8_t* dots, Columns columns, std::uint32_t* pixels) const;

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
