// Draws the programs' icon: the letter Q of the 8 by 8 font, magnified by a whole number so
// that its dots stay square, white on the page's blue, its ink centred on a square of SIZE
// pixels. A maskable icon keeps the letter inside the circle of 40% of SIZE about the centre,
// which every mask leaves whole, the blue reaching every edge.
// Usage: make_icon SIZE OUTPUT.png [maskable]
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pc/fonts.h"

namespace {

constexpr unsigned char kLetter = 'Q';
constexpr std::uint8_t kInk[4] = {0xFF, 0xFF, 0xFF, 0xFF};    // colour 15
constexpr std::uint8_t kPaper[4] = {0x00, 0x00, 0xAA, 0xFF};  // colour 1

bool FontDot(int row, int column) { return (kRomFont8x8[kLetter * 8 + row] >> (7 - column)) & 1; }

// The rows and columns of the letter's cell that hold ink.
struct InkBox {
  int top = 8, left = 8, bottom = -1, right = -1;  // inclusive
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};
InkBox LetterInk() {
  InkBox box;
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 8; ++column)
      if (FontDot(row, column)) {
        box = {std::min(box.top, row), std::min(box.left, column), std::max(box.bottom, row), std::max(box.right, column)};
      }
  return box;
}

// The whole-number magnification: the ink about four fifths of the icon (all of it on the
// smallest icons), or inside the maskable icon's safe circle.
int Scale(int size, const InkBox& ink, bool maskable) {
  const int longest = std::max(ink.width(), ink.height());
  if (maskable) {
    const double halfDiagonal = std::hypot(ink.width(), ink.height()) / 2;
    return std::max(1, static_cast<int>(0.4 * size / halfDiagonal));
  }
  return std::max(1, size <= 16 ? size / longest : static_cast<int>(0.8 * size / longest));
}

std::vector<std::uint8_t> Draw(int size, bool maskable) {
  const InkBox ink = LetterInk();
  const int scale = Scale(size, ink, maskable);
  const int left = (size - ink.width() * scale) / 2 - ink.left * scale;
  const int top = (size - ink.height() * scale) / 2 - ink.top * scale;
  std::vector<std::uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int row = y >= top ? (y - top) / scale : -1, column = x >= left ? (x - left) / scale : -1;
      const bool ink = row >= 0 && column >= 0 && row < 8 && column < 8 && FontDot(row, column);
      const std::uint8_t* colour = ink ? kInk : kPaper;
      for (int i = 0; i < 4; ++i) rgba[(static_cast<size_t>(y) * size + x) * 4 + i] = colour[i];
    }
  }
  return rgba;
}

}  // namespace

int main(int argc, char** argv) {
  const bool maskable = argc == 4 && std::strcmp(argv[3], "maskable") == 0;
  const int size = argc == 3 || maskable ? std::atoi(argv[1]) : 0;
  if (size < 8 || size > 1024) {
    std::fprintf(stderr, "usage: make_icon SIZE OUTPUT.png [maskable] (SIZE 8 to 1024)\n");
    return 2;
  }
  const std::vector<std::uint8_t> rgba = Draw(size, maskable);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, argv[2], 0, rgba.data(), 0, nullptr)) {
    std::fprintf(stderr, "make_icon: %s: %s\n", argv[2], image.message);
    return 1;
  }
  return 0;
}
