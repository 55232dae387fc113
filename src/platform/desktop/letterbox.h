// Where the 640 by 350 page goes in a window: the largest 4:3 rectangle that fits (the page
// filled a 4:3 screen), centred, the rest left black.
#pragma once

#include <vector>

struct ScreenRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const ScreenRect&) const = default;
};

// The largest 4:3 rectangle inside a window of this many pixels, centred in it; empty for a
// window without area.
ScreenRect Letterbox(int windowWidth, int windowHeight);

// Nearest-neighbour scaling of `sourceLength` dots onto `targetLength` pixels: for each pixel,
// the dot under its centre, (2i + 1) * sourceLength / (2 * targetLength) rounded down. Exact
// in whole numbers, so every pixel shows the same dot on every machine; empty for no pixels.
std::vector<int> NearestDots(int sourceLength, int targetLength);
