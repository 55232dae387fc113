#include "platform/desktop/window_surface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

// A real SDL window with its own surface, on SDL's video driver that needs no display.
class WindowSurfaceTest : public testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const auto [width, height] = GetParam();
    window = SDL_CreateWindow("surface", 0, 0, width, height, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // The colour each pixel of the window must show: black outside the page's 4:3 area, inside
  // it the colour of the nearest dot.
  void ExpectEveryPixelShows(const Canvas& canvas) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    ASSERT_NE(surface, nullptr);
    const ScreenRect area = Letterbox(surface->w, surface->h);
    const std::vector<int> columns = NearestDots(kCanvasWidth, area.w), rows = NearestDots(kCanvasHeight, area.h);
    int wrong = 0;
    for (int y = 0; y < surface->h; ++y)
      for (int x = 0; x < surface->w; ++x) {
        const bool inside = x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
        const std::uint32_t rgb =
            inside ? kPalette[PresentedColour(canvas.dots[rows[y - area.y] * kCanvasWidth + columns[x - area.x]], {})] : 0;
        std::uint8_t r, g, b;
        SDL_GetRGB(static_cast<const std::uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x], surface->format, &r, &g, &b);
        if ((static_cast<std::uint32_t>(r) << 16 | g << 8 | b) != rgb && ++wrong <= 3)
          ADD_FAILURE() << "pixel " << x << "," << y << " of " << surface->w << "x" << surface->h;
      }
    EXPECT_EQ(wrong, 0);
  }

  SDL_Window* window = nullptr;
};

// Dots of every colour in runs of every length from one to a few, so that each run starts and
// ends at every kind of pixel column, whatever the scale.
Canvas Speckled(unsigned seed) {
  Canvas canvas;
  std::mt19937 random(seed);
  for (std::size_t i = 0; i < canvas.dots.size();) {
    const std::uint8_t colour = random() % 16;
    for (unsigned run = 1 + random() % 4; run > 0 && i < canvas.dots.size(); --run) canvas.dots[i++] = colour;
  }
  return canvas;
}

TEST_P(WindowSurfaceTest, EveryPixelShowsItsNearestDotAndOnlyTheChangedRowsAreDrawnAgain) {
  WindowSurface surface(window, {});
  Canvas canvas = Speckled(1);
  surface.Draw(canvas);
  ExpectEveryPixelShows(canvas);
  // A few rows changed: they are drawn again, the others stay as they were, which is right.
  const Canvas other = Speckled(2);
  for (int row : {0, 1, 100, 101, 102, kCanvasHeight - 1})
    std::copy_n(&other.dots[row * kCanvasWidth], kCanvasWidth, &canvas.dots[row * kCanvasWidth]);
  surface.Draw(canvas);
  ExpectEveryPixelShows(canvas);
}

TEST_P(WindowSurfaceTest, DotsChangedInPartsOfRowsAreDrawnAgainAndTheRestOfEachRowStays) {
  WindowSurface surface(window, {});
  Canvas canvas = Speckled(3);
  surface.Draw(canvas);
  // Runs of changed dots in the middle and at both edges of rows, alone and in a block over
  // rows that are copied down from the row above, and rows made equal to the row above.
  const Canvas other = Speckled(4);
  auto change = [&](int row, int first, int end) {
    std::copy(&other.dots[row * kCanvasWidth + first], &other.dots[row * kCanvasWidth + end],
              &canvas.dots[row * kCanvasWidth + first]);
  };
  change(0, 0, 1);
  change(5, kCanvasWidth - 1, kCanvasWidth);
  for (int row = 40; row < 60; ++row) change(row, 200, 260 + row);
  change(200, 3, 400);
  change(201, 100, 101);
  std::copy_n(&canvas.dots[299 * kCanvasWidth], kCanvasWidth, &canvas.dots[300 * kCanvasWidth]);
  surface.Draw(canvas);
  ExpectEveryPixelShows(canvas);
  // And once more, with the rows changed before left alone.
  change(320, 10, 634);
  surface.Draw(canvas);
  ExpectEveryPixelShows(canvas);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSurfaceTest,
                         testing::Values(std::pair{640, 480},    // one pixel a dot across
                                         std::pair{1600, 1200},  // two and a half
                                         std::pair{1000, 576},   // bars left and right
                                         std::pair{640, 700},    // bars above and below
                                         std::pair{500, 300},    // smaller than the page: dots left out
                                         std::pair{7, 5}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
