#include "platform/desktop/letterbox.h"

#include <algorithm>
#include <cstddef>

ScreenRect Letterbox(int windowWidth, int windowHeight) {
  if (windowWidth <= 0 || windowHeight <= 0) return {};
  ScreenRect r;
  // Widths and heights as 64-bit so that no window size can overflow the products.
  long long w = windowWidth, h = windowHeight;
  if (w * 3 <= h * 4) {  // narrower than 4:3: full width, bars above and below
    r.w = windowWidth;
    r.h = static_cast<int>(w * 3 / 4);
  } else {  // wider: full height, bars left and right
    r.h = windowHeight;
    r.w = static_cast<int>(h * 4 / 3);
  }
  r.x = (windowWidth - r.w) / 2;
  r.y = (windowHeight - r.h) / 2;
  return r;
}

std::vector<int> NearestDots(int sourceLength, int targetLength) {
  std::vector<int> dots(static_cast<std::size_t>(std::max(targetLength, 0)));
  for (std::size_t i = 0; i < dots.size(); ++i)
    dots[i] = static_cast<int>((2 * static_cast<long long>(i) + 1) * sourceLength / (2LL * targetLength));
  return dots;
}
