#include "platform/desktop/window_surface.h"

#include <algorithm>
#include <cstring>

namespace {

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
  // The rows whose dots changed, each taken into what was shown as it is found.
  std::array<bool, kCanvasHeight> changed{};
  bool any = false;
  for (int row = 0; row < kCanvasHeight; ++row) {
    const auto* now = &canvas.dots[row * kCanvasWidth];
    auto* shown = &shown_[row * kCanvasWidth];
    if (std::equal(now, now + kCanvasWidth, shown)) continue;
    std::copy_n(now, kCanvasWidth, shown);
    changed[row] = any = true;
  }
  if (!everything_ && !any) return;
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) {
    everything_ = true;  // what was taken is drawn whole the next time
    return;
  }
  if (everything_) {
    DrawEverything(canvas);
  } else {
    DrawChangedRows(canvas, changed);
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

void WindowSurface::DrawEverything(const Canvas& canvas) {
  SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
  for (int y = 0; y < area_.h;) y = DrawRow(canvas, y);
  // A surface that has become invalid (the window was resized meanwhile) is taken anew and
  // drawn whole on the next draw.
  everything_ = SDL_UpdateWindowSurface(window_) != 0;
}

void WindowSurface::DrawChangedRows(const Canvas& canvas, const std::array<bool, kCanvasHeight>& changed) {
  std::vector<SDL_Rect> rects;
  for (int y = 0; y < area_.h;) {
    if (!changed[dotRow_[y]]) {
      ++y;
      continue;
    }
    const int end = DrawRow(canvas, y);
    if (!rects.empty() && rects.back().y + rects.back().h == area_.y + y) {
      rects.back().h += end - y;  // joins the run of rows just above
    } else {
      rects.push_back(SDL_Rect{area_.x, area_.y + y, area_.w, end - y});
    }
    y = end;
  }
  if (!rects.empty()) everything_ = SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) != 0;
}

int WindowSurface::DrawRow(const Canvas& canvas, int y) {
  const int row = dotRow_[y];
  const std::uint8_t* dots = &canvas.dots[row * kCanvasWidth];
  const int bytesPerPixel = surface_->format->BytesPerPixel;
  std::uint8_t* first = PixelRow(surface_, area_.y + y) + area_.x * bytesPerPixel;
  const std::size_t rowBytes = static_cast<std::size_t>(area_.w) * bytesPerPixel;
  const std::uint8_t* above = y > 0 ? &canvas.dots[dotRow_[y - 1] * kCanvasWidth] : nullptr;
  if (above && std::equal(dots, dots + kCanvasWidth, above)) {
    // The same dots as the window row above, which shows them already (drawn just now, or
    // unchanged since it was drawn): a glyph's magnified rows, blank rows.
    std::memcpy(first, first - surface_->pitch, rowBytes);
  } else if (rowPixels_.empty()) {  // the surface's own 32-bit pixels, written directly
    FillRow(dots, reinterpret_cast<std::uint32_t*>(first));
  } else {  // other pixel formats: converted from 32-bit ARGB
    FillRow(dots, rowPixels_.data());
    SDL_ConvertPixels(area_.w, 1, SDL_PIXELFORMAT_ARGB8888, rowPixels_.data(), area_.w * 4, surface_->format->format,
                      first, surface_->pitch);
  }
  int end = y + 1;
  for (; end < area_.h && dotRow_[end] == row; ++end)
    std::memcpy(PixelRow(surface_, area_.y + end) + area_.x * bytesPerPixel, first, rowBytes);
  return end;
}

void WindowSurface::FillRow(const std::uint8_t* dots, std::uint32_t* pixels) const {
  for (int column = 0; column < kCanvasWidth;) {
    const std::uint8_t dot = dots[column] & 15;
    int end = column + 1;
    while (end < kCanvasWidth && (dots[end] & 15) == dot) ++end;
    std::fill(pixels + columnStart_[column], pixels + columnStart_[end], colours_[dot]);
    column = end;
  }
}
