#include "platform/desktop/window_surface.h"

#include <algorithm>
#include <cstring>

namespace {

// The pitch counts bytes and may include padding, so rows are stepped on a byte pointer, not by
// width.
std::uint8_t* PixelRow(SDL_Surface* surface, int y) { return static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch; }

}  // namespace

bool WindowSurface::TakeSurface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // made anew after a resize
  if (!surface || !surface->pixels) return false;
  if (surface == surface_ && surface->w == width_ && surface->h == height_) return true;
  surface_ = surface;
  width_ = surface->w;
  height_ = surface->h;
  area_ = Letterbox(width_, height_);
  // Nearest-neighbour columns never go back, so each page column shows in one run of pixels.
  const std::vector<int> dotColumn = NearestDots(kCanvasWidth, area_.w);
  columnStart_.assign(kCanvasWidth + 1, area_.w);
  for (int x = area_.w - 1; x >= 0; --x) columnStart_[dotColumn[x]] = x;
  for (int column = kCanvasWidth - 1; column >= 0; --column)
    columnStart_[column] = std::min(columnStart_[column], columnStart_[column + 1]);
  dotRow_ = NearestDots(kCanvasHeight, area_.h);
  const bool native32 = surface->format->BytesPerPixel == 4;
  for (std::size_t i = 0; i < colours_.size(); ++i) {
    const std::uint32_t rgb = kPalette[PresentedColour(static_cast<int>(i), display_)];
    colours_[i] = native32 ? SDL_MapRGB(surface->format, rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF) : 0xFF000000u | rgb;
  }
  rowPixels_.assign(native32 ? 0 : static_cast<std::size_t>(area_.w), 0);
  everything_ = true;
  return true;
}

void WindowSurface::Draw(const Canvas& canvas) {
  if (!TakeSurface()) return;
  // The columns of each row whose dots changed, each taken into what was shown as it is found.
  ChangedColumns changed{};
  bool any = false;
  for (int row = 0; row < kCanvasHeight; ++row) {
    const std::uint8_t* now = &canvas.dots[row * kCanvasWidth];
    std::uint8_t* shown = &shown_[row * kCanvasWidth];
    if (std::memcmp(now, shown, kCanvasWidth) == 0) continue;
    int first = 0, end = kCanvasWidth;
    while (now[first] == shown[first]) ++first;
    while (now[end - 1] == shown[end - 1]) --end;
    std::copy(now + first, now + end, shown + first);
    changed[row] = {first, end};
    any = true;
  }
  if (!everything_ && !any) return;
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) {
    everything_ = true;  // what was taken is drawn whole the next time
    return;
  }
  if (everything_) {
    DrawEverything(canvas);
  } else {
    DrawChanged(canvas, changed);
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

void WindowSurface::DrawEverything(const Canvas& canvas) {
  SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
  for (int y = 0; y < area_.h;) y = DrawRow(canvas, y, {0, kCanvasWidth});
  // A surface that has become invalid (the window was resized meanwhile) is taken anew and
  // drawn whole on the next draw.
  everything_ = SDL_UpdateWindowSurface(window_) != 0;
}

void WindowSurface::DrawChanged(const Canvas& canvas, const ChangedColumns& changed) {
  std::vector<SDL_Rect> rects;
  for (int y = 0; y < area_.h;) {
    const Columns columns = changed[dotRow_[y]];
    if (columns.empty()) {
      ++y;
      continue;
    }
    const int end = DrawRow(canvas, y, columns);
    const int left = columnStart_[columns.first], right = columnStart_[columns.end];
    if (left < right) {  // else the columns are left out at this size
      const SDL_Rect rect{area_.x + left, area_.y + y, right - left, end - y};
      if (!rects.empty() && rects.back().y + rects.back().h == rect.y) {
        SDL_Rect& above = rects.back();  // the run of rows just above: one rect as wide as both
        const int x = std::min(above.x, rect.x), xEnd = std::max(above.x + above.w, rect.x + rect.w);
        above = SDL_Rect{x, above.y, xEnd - x, above.h + rect.h};
      } else {
        rects.push_back(rect);
      }
    }
    y = end;
  }
  if (!rects.empty()) everything_ = SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) != 0;
}

int WindowSurface::DrawRow(const Canvas& canvas, int y, Columns columns) {
  const int row = dotRow_[y];
  const std::uint8_t* dots = &canvas.dots[row * kCanvasWidth];
  const int bytesPerPixel = surface_->format->BytesPerPixel;
  const int left = columnStart_[columns.first], width = columnStart_[columns.end] - left;
  std::uint8_t* first = PixelRow(surface_, area_.y + y) + (area_.x + left) * bytesPerPixel;
  const std::size_t bytes = static_cast<std::size_t>(width) * bytesPerPixel;
  const std::uint8_t* above = y > 0 ? &canvas.dots[dotRow_[y - 1] * kCanvasWidth] : nullptr;
  if (above && std::equal(dots, dots + kCanvasWidth, above)) {
    // The same dots as the window row above, which shows them already (drawn just now, or
    // unchanged since it was drawn): a glyph's magnified rows, blank rows.
    std::memcpy(first, first - surface_->pitch, bytes);
  } else if (rowPixels_.empty()) {  // the surface's own 32-bit pixels, written directly
    FillRow(dots, columns, reinterpret_cast<std::uint32_t*>(first) - left);
  } else {  // other pixel formats: converted from 32-bit ARGB
    FillRow(dots, columns, rowPixels_.data());
    SDL_ConvertPixels(width, 1, SDL_PIXELFORMAT_ARGB8888, rowPixels_.data() + left, width * 4, surface_->format->format,
                      first, surface_->pitch);
  }
  int end = y + 1;
  for (; end < area_.h && dotRow_[end] == row; ++end)
    std::memcpy(PixelRow(surface_, area_.y + end) + (area_.x + left) * bytesPerPixel, first, bytes);
  return end;
}

void WindowSurface::FillRow(const std::uint8_t* dots, Columns columns, std::uint32_t* pixels) const {
  for (int column = columns.first; column < columns.end;) {
    const std::uint8_t dot = dots[column] & 15;
    int end = column + 1;
    while (end < columns.end && (dots[end] & 15) == dot) ++end;
    std::fill(pixels + columnStart_[column], pixels + columnStart_[end], colours_[dot]);
    column = end;
  }
}
