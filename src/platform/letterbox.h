// Where the 640 by 350 page goes in a window: the largest 4:3 rectangle that fits (the page
// filled a 4:3 screen), centred, the rest left black.
#pragma once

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
